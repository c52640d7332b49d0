#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace kn::primitives {

namespace {

// Adds a triangle wound so that it faces the way its vertices' normals point; building the
// shapes below then needs no care about the order of corners.
void addTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex &va = mesh.vertices[a], &vb = mesh.vertices[b], &vc = mesh.vertices[c];
    Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

void addQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(mesh, a, b, c);
    addTriangle(mesh, a, c, d);
}

// A point of a surface of revolution about y: its distance from the axis, its height, and the
// normal in that (outwards, up) plane.
struct ProfilePoint {
    float radius, y;
    float normalOut, normalUp;
};

// Sweeps the profile once round the y axis.
void addLathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const auto first = std::uint32_t(mesh.vertices.size());
    const auto perRing = std::uint32_t(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            float angle = 2 * kPi * float(j) / float(segments);
            Vec3 out{std::cos(angle), 0, std::sin(angle)};
            mesh.vertices.push_back({out * p.radius + Vec3(0, p.y, 0), glm::normalize(out * p.normalOut + kUp * p.normalUp)});
        }
    }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (std::uint32_t j = 0; j < std::uint32_t(segments); ++j) {
            std::uint32_t a = first + i * perRing + j, b = a + 1, c = a + perRing + 1, d = a + perRing;
            // Rings of zero radius (the poles) make one triangle of each quad empty: skip it.
            if (profile[i].radius > 0) addTriangle(mesh, a, b, c);
            if (profile[i + 1].radius > 0) addTriangle(mesh, a, c, d);
        }
    }
}

void addDisc(Mesh& mesh, float radius, float y, float facing, int segments) {
    const auto centre = std::uint32_t(mesh.vertices.size());
    Vec3 normal{0, facing, 0};
    mesh.vertices.push_back({{0, y, 0}, normal});
    for (int j = 0; j <= segments; ++j) {
        float angle = 2 * kPi * float(j) / float(segments);
        mesh.vertices.push_back({{radius * std::cos(angle), y, radius * std::sin(angle)}, normal});
    }
    for (std::uint32_t j = 0; j < std::uint32_t(segments); ++j) addTriangle(mesh, centre, centre + 1 + j, centre + 2 + j);
}

// A hemisphere's rings from its rim (latitude 0) to its pole, above (+1) or below (-1) a height.
void addCapRings(std::vector<ProfilePoint>& profile, float radius, float y, float side, int rings, bool rimFirst) {
    for (int k = 0; k <= rings; ++k) {
        int step = rimFirst ? k : rings - k;
        float latitude = 0.5f * kPi * float(step) / float(rings);
        // Exactly zero at the pole, so that the lathe sees a point and not a tiny ring.
        float out = step == rings ? 0.0f : std::cos(latitude);
        float up = side * (step == rings ? 1.0f : std::sin(latitude));
        profile.push_back({radius * out, y + radius * up, out, up});
    }
}

// Turns a shape built along y onto the asked axis.
std::shared_ptr<const Mesh> alongAxis(Mesh mesh, int axis) {
    if (axis != 1) {
        Quat turn = axis == 0 ? angleAxis(-90, {0, 0, 1}) : angleAxis(90, {1, 0, 0});
        for (Vertex& v : mesh.vertices) {
            v.position = turn * v.position;
            v.normal = turn * v.normal;
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

std::shared_ptr<const Mesh> box(Vec3 size) {
    Mesh mesh;
    Vec3 half = size * 0.5f;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            Vec3 normal = axes[axis] * side;
            Vec3 u = axes[(axis + 1) % 3] * half[(axis + 1) % 3];
            Vec3 v = axes[(axis + 2) % 3] * half[(axis + 2) % 3];
            Vec3 centre = normal * half[axis];
            auto first = std::uint32_t(mesh.vertices.size());
            for (Vec3 corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
                mesh.vertices.push_back({corner, normal});
            addQuad(mesh, first, first + 1, first + 2, first + 3);
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> sphere(float radius, int segments) {
    segments = std::max(segments, 4);
    std::vector<ProfilePoint> profile;
    addCapRings(profile, radius, 0, -1, segments / 4, false);
    profile.pop_back();  // the equator comes again as the first ring of the top half
    addCapRings(profile, radius, 0, 1, segments / 4, true);
    Mesh mesh;
    addLathe(mesh, profile, segments);
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> capsule(float radius, float height, int axis, int segments) {
    segments = std::max(segments, 4);
    float halfStraight = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    addCapRings(profile, radius, -halfStraight, -1, segments / 4, false);
    addCapRings(profile, radius, halfStraight, 1, segments / 4, true);
    Mesh mesh;
    addLathe(mesh, profile, segments);
    return alongAxis(std::move(mesh), axis);
}

std::shared_ptr<const Mesh> cylinder(float radius, float height, int axis, int segments) {
    segments = std::max(segments, 3);
    float half = height * 0.5f;
    Mesh mesh;
    addLathe(mesh, {{radius, -half, 1, 0}, {radius, half, 1, 0}}, segments);
    addDisc(mesh, radius, half, 1, segments);
    addDisc(mesh, radius, -half, -1, segments);
    return alongAxis(std::move(mesh), axis);
}

std::shared_ptr<const Mesh> plane(Vec2 size) {
    Mesh mesh;
    Vec2 half = size * 0.5f;
    for (Vec2 corner : {Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y), Vec2(-half.x, half.y)})
        mesh.vertices.push_back({{corner.x, 0, corner.y}, kUp});
    addQuad(mesh, 0, 1, 2, 3);
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace kn::primitives
