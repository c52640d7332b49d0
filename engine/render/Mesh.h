#pragma once
// Triangles with a normal per vertex, in the mesh's own space. Meshes are built once (from the
// primitives in Primitives.h) and shared between renderers; they do not change once built.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct Mesh {
    std::vector<Vertex> vertices;
    // Three per triangle, wound so that (b - a) × (c - a) points out of the surface.
    std::vector<std::uint32_t> indices;
};

}  // namespace kn
