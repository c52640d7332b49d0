// The primitives are closed, wound outwards, and the size their parameters say: checked by
// the enclosed volume (which a face wound inwards or missing would spoil), by the extents,
// and by each vertex normal pointing away from the centre.
#include "engine/render/Primitives.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kn;

namespace {

// Divergence theorem over the triangles: positive when every face is wound outwards.
double signedVolume(const Mesh& m) {
    double volume = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

Vec3 extents(const Mesh& m) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return hi - lo;
}

void expectNormalsOutwardAndFacesAgree(const Mesh& m) {
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        EXPECT_GE(glm::dot(v.normal, v.position), -1e-5f);
    }
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 0) << "a triangle with no area at " << i / 3;
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3 << " faces inwards";
    }
}

}  // namespace

TEST(Primitives, ClosedShapesEncloseTheirVolumeAndSize) {
    constexpr double kPi = 3.14159265358979;
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        double volume;
        Vec3 size;
        double tolerance;  // share of the volume: curves are cut into flat faces
    };
    const float r = 0.3f, h = 1.4f;
    const double capsuleVolume = kPi * r * r * (h - 2 * r) + 4.0 / 3 * kPi * r * r * r;
    const Case kCases[] = {
        {"box", primitives::box({0.9f, 2, 0.5f}), 0.9 * 2 * 0.5, {0.9f, 2, 0.5f}, 1e-5},
        {"sphere", primitives::sphere(0.5f), 4.0 / 3 * kPi * 0.125, {1, 1, 1}, 0.03},
        {"capsule y", primitives::capsule(r, h, 1), capsuleVolume, {0.6f, 1.4f, 0.6f}, 0.03},
        {"capsule x", primitives::capsule(r, h, 0), capsuleVolume, {1.4f, 0.6f, 0.6f}, 0.03},
        {"capsule z", primitives::capsule(r, h, 2), capsuleVolume, {0.6f, 0.6f, 1.4f}, 0.03},
        {"cylinder", primitives::cylinder(0.5f, 2, 1), kPi * 0.25 * 2, {1, 2, 1}, 0.03},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(signedVolume(*c.mesh), c.volume, c.volume * c.tolerance);
        Vec3 size = extents(*c.mesh);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], c.size[axis], c.size[axis] * 0.01f + 1e-5f);
        expectNormalsOutwardAndFacesAgree(*c.mesh);
    }
}

TEST(Primitives, EveryVertexOfARoundShapeLiesOnItsSurface) {
    auto ball = primitives::sphere(0.7f, 16);
    for (const Vertex& v : ball->vertices) EXPECT_NEAR(glm::length(v.position), 0.7f, 1e-5f);
    // A capsule's surface is everything one radius from its axis segment.
    auto capsule = primitives::capsule(0.25f, 1.5f, 1, 16);
    for (const Vertex& v : capsule->vertices) {
        Vec3 onAxis{0, std::clamp(v.position.y, -0.5f, 0.5f), 0};
        EXPECT_NEAR(glm::length(v.position - onAxis), 0.25f, 1e-5f);
    }
}

TEST(Primitives, APlaneFacesUp) {
    auto plane = primitives::plane({4, 2});
    EXPECT_EQ(extents(*plane), Vec3(4, 0, 2));
    ASSERT_EQ(plane->indices.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 3) {
        const auto& v = plane->vertices;
        Vec3 face = glm::cross(v[plane->indices[i + 1]].position - v[plane->indices[i]].position,
                               v[plane->indices[i + 2]].position - v[plane->indices[i]].position);
        EXPECT_GT(face.y, 0);
    }
}
