/*
 * Keeps one process-wide table of layer names and collision bits, created on first use and shared
 * by every caller. Names resolve to indices, which become bits in a mask. Changes to the matrix
 * also advance a revision number, while renaming a layer leaves it alone.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>
#include <cstdio>

namespace kn {

namespace {

struct LayerTable {
    std::array<std::string, PhysicsLayers::kCount> names;
    // Symmetric: bit b of row a equals bit a of row b, so setCollision writes both rows.
    std::array<std::uint32_t, PhysicsLayers::kCount> collides;  // row a: the layers a collides with
    std::uint64_t revision = 0;

    LayerTable() { reset(); }
    void reset() {
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        collides.fill(0xffffffffu);
        // Counted up rather than set back to zero, so a reader holding an older number still
        // notices that the matrix was reset.
        ++revision;
    }
};

LayerTable& table() {
    static LayerTable t;
    return t;
}

bool inRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }

}  // namespace

LayerMask LayerMask::of(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names)
        if (int layer = PhysicsLayers::nameToLayer(name); layer >= 0) mask.bits |= 1u << layer;
    return mask;
}

int PhysicsLayers::nameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    auto& names = table().names;
    // Names need not be unique; the lowest layer with the name wins.
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::layerToName(int layer) {
    // Static because a reference is returned and must outlive the call.
    static const std::string none;
    return inRange(layer) ? table().names[layer] : none;
}

void PhysicsLayers::setName(int layer, std::string name) {
    if (!inRange(layer)) {
        std::fprintf(stderr, "physics: cannot name layer %d \"%s\": layers are 0 to 31\n", layer, name.c_str());
        return;
    }
    if (name.empty()) {
        std::fprintf(stderr, "physics: cannot give layer %d an empty name\n", layer);
        return;
    }
    table().names[layer] = std::move(name);
}

void PhysicsLayers::setCollision(int a, int b, bool collide) {
    if (!inRange(a) || !inRange(b)) {
        std::fprintf(stderr, "physics: no collision setting for layers %d and %d: layers are 0 to 31\n", a, b);
        return;
    }
    auto& rows = table().collides;
    if (collide) {
        // For layers 2 and 5 this sets bit 5 in row 2 and, below, bit 2 in row 5. With a equal to
        // b both lines touch the same bit.
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
    ++table().revision;
}

// The range checks come first, as they guard both the array index and the shift; an out-of-range
// layer collides with nothing.
bool PhysicsLayers::collides(int a, int b) { return inRange(a) && inRange(b) && (table().collides[a] >> b & 1u); }

LayerMask PhysicsLayers::collisionMask(int a) { return {inRange(a) ? table().collides[a] : 0u}; }

void PhysicsLayers::reset() { table().reset(); }

std::uint64_t PhysicsLayers::revision() { return table().revision; }

}  // namespace kn
