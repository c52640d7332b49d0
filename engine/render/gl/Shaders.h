#pragma once
// Engine-internal: the bodies of the renderer's shaders, below the version line. They use only
// what GLES 3.0 offers: in/out, texture(), layout locations, sampler2DShadow.

namespace kn::gl::shaders {

// Meshes lit by the sun and the sky, with the sun's shadow map.
extern const char* const litVertex;
extern const char* const litFragment;
// Depth only, from the sun, into the shadow map.
extern const char* const shadowVertex;
extern const char* const shadowFragment;
// Unlit coloured triangles and lines in the world: line renderers, the physics debug view.
extern const char* const colorVertex;
extern const char* const colorFragment;
// Camera-facing particle quads with a soft round edge.
extern const char* const particleVertex;
extern const char* const particleFragment;
// Screen-space quads of the 2D overlay, in pixels.
extern const char* const overlayVertex;
extern const char* const overlayFragment;

}  // namespace kn::gl::shaders
