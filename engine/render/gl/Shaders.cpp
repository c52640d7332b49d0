/*
 * Holds the GLSL bodies of five programs, one vertex and one fragment stage each. Attribute
 * locations must agree with the layouts set up for meshes and streams, and uniform names with the
 * strings the renderer passes to set. Only the lit program converts colours: it adds light in
 * linear space and returns to screen space at the end, while the others pass colours through as
 * given.
 */
#include "engine/render/gl/Shaders.h"

namespace kn::gl::shaders {

// Colours are given as they look on screen (sRGB); light adds up in linear space.
#define KN_COLOR_SPACE                                                     \
    "vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n" \
    "vec3 toScreen(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }\n"

// The shadow lookup uses a point moved along the normal, while gl_Position keeps the true one, so
// the offset never shifts the visible surface. The normal is made unit length first, otherwise the
// mesh's scale would change the offset.
const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;  // m: samples the map a little off the surface against acne
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vLightPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(uNormalMatrix * aNormal);
    vWorldPosition = world.xyz;
    vNormal = normal;
    vLightPosition = uLightViewProjection * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Unlit colours leave early, as they are already in screen space. Points outside the shadow map
// count as lit. The fade begins at 0.85 of the way to the edge: at p.x = 0.95 that measure is 0.9,
// the fade about 0.26, and a fully covered point at strength 1 still gets about 0.26 of the sun.
// Ambient runs from 1.0 times for a normal straight up to 0.4 straight down. Smoothness 0.5 gives
// an exponent of 68 and a highlight scaled by 0.3. Surfaces turned from the sun skip the shadow
// taps.
const char* const litFragment = KN_COLOR_SPACE R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vLightPosition;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uUnlit;
uniform int uReceiveShadows;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;       // linear, intensity included
uniform vec3 uAmbient;        // linear
uniform vec3 uCameraPosition;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

// 3x3 taps of the hardware-filtered comparison: soft edges a texel or two wide.
float sunVisibility() {
    if (uShadows == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - 0.0005));
    // Shadows fade out towards the map's edge instead of stopping at a line.
    vec2 fromCentre = abs(p.xy - 0.5) * 2.0;
    float fade = smoothstep(0.85, 1.0, max(fromCentre.x, fromCentre.y));
    return 1.0 - uShadowStrength * (1.0 - lit / 9.0) * (1.0 - fade);
}

void main() {
    if (uUnlit != 0) {
        fragColor = uColor;
        return;
    }
    vec3 albedo = toLinear(uColor.rgb);
    vec3 n = normalize(vNormal);
    vec3 toSun = -uSunDirection;
    float facing = max(dot(n, toSun), 0.0);
    float visible = facing > 0.0 ? sunVisibility() : 1.0;
    // The sky lights surfaces facing up a little more than those facing down.
    vec3 ambient = uAmbient * (0.7 + 0.3 * n.y);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toSun + toEye);
    float shininess = mix(8.0, 128.0, uSmoothness);
    float highlight = facing > 0.0 ? pow(max(dot(n, halfway), 0.0), shininess) * uSmoothness * 0.6 : 0.0;
    vec3 light = albedo * (ambient + uSunColor * facing * visible) + uSunColor * highlight * visible;
    fragColor = vec4(toScreen(light + toLinear(uEmission)), uColor.a);
}
)";

// The model matrix is already multiplied in, once per mesh on the CPU. Position sits at location 0
// as in the lit program, so both draw from the same vertex array.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelLightViewProjection;
void main() { gl_Position = uModelLightViewProjection * vec4(aPosition, 1.0); }
)";

// Depth is written without any fragment output, and the shadow framebuffer has no colour
// attachment.
const char* const shadowFragment = R"(
void main() {}
)";

// Positions arrive in world space, so there is no model matrix.
const char* const colorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const colorFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The quad's corners are already spread out in world space; aCorner only tells the fragment stage
// how far it is from the middle.
const char* const particleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;  // -1..1 across the quad
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Opacity is full up to 0.55 from the centre and gone at 1: at 0.775 it is half. The quad's
// corners, about 1.41 away, are discarded.
const char* const particleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
layout(location = 0) out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Pixels count down from the top left while clip space points up, hence the flipped y: on an 800
// by 600 screen, (400, 150) lands at (0, 0.5).
const char* const overlayVertex = R"(
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPixel.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, and white leaves it unchanged.
const char* const overlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uTextured;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uTextured != 0 ? texture(uTexture, vUv) * vColor : vColor; }
)";

#undef KN_COLOR_SPACE

}  // namespace kn::gl::shaders
