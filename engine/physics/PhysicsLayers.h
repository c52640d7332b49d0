#pragma once
// The 32 physics layers: their names and which pairs of them collide. Like the project's
// tag list, they are settings of the whole game, not of one world: content names its layers
// once at start-up, and every world follows the same matrix. A collider's layer is its
// object's `layer` field.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kn {

// A set of layers, one bit per layer (bit n: layer n).
struct LayerMask {
    std::uint32_t bits = 0;

    // The layers with these names; names no layer carries are left out.
    static LayerMask of(std::initializer_list<std::string_view> names);
    static LayerMask layer(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    static LayerMask everything() { return {0xffffffffu}; }
    // Every layer but "Ignore Raycast" (layer 2): what casts see unless told otherwise.
    static LayerMask defaultRaycastLayers() { return {~(1u << 2)}; }
    static LayerMask nothing() { return {0}; }

    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u); }
    LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    LayerMask operator~() const { return {~bits}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    // Layers 0..7 start with the built-in names ("Default", "TransparentFX", "Ignore Raycast",
    // "Water", "UI" at 0, 1, 2, 4, 5); the others start unnamed ("").
    static int nameToLayer(std::string_view name);  // -1 when no layer has this name
    static const std::string& layerToName(int layer);  // "" when unnamed or out of range
    // Names a layer; an out-of-range layer or an empty name is refused with a message.
    static void setName(int layer, std::string name);

    // The collision matrix, symmetric; every pair collides until told otherwise.
    static void setCollision(int a, int b, bool collide);
    static bool collides(int a, int b);
    // The layers that layer a collides with.
    static LayerMask collisionMask(int a);

    // Back to the start-up names and an all-colliding matrix (for tests and scene reloads).
    static void reset();
    // Grows whenever the matrix changes, so that worlds know to refilter their pairs.
    static std::uint64_t revision();
};

}  // namespace kn
