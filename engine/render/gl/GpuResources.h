#pragma once
// Engine-internal (GL): the GPU copies of meshes and textures, made on first use and dropped
// once their owners are gone, and the buffers that stream each frame's rebuilt geometry.
#include "engine/render/Mesh.h"
#include "engine/render/StreamGeometry.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kn::gl {

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

class MeshCache {
public:
    ~MeshCache();
    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the copies of meshes nobody holds any more.
    void collect();

private:
    struct Entry {
        std::weak_ptr<const Mesh> owner;
        GpuMesh gpu;
    };
    static void release(GpuMesh& gpu);
    std::unordered_map<const Mesh*, Entry> entries_;
};

class TextureCache {
public:
    ~TextureCache();
    // The texture's GPU name, uploaded again when its pixels changed.
    GLuint get(const std::shared_ptr<Texture2D>& texture);
    void collect();

private:
    struct Entry {
        std::weak_ptr<Texture2D> owner;
        GLuint name = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        bool smooth = true;
    };
    std::unordered_map<const Texture2D*, Entry> entries_;
};

// One vertex layout's stream: attribute i of the layout at location i.
struct VertexAttribute {
    GLint components;
    std::size_t offset;
};

class StreamBuffer {
public:
    StreamBuffer(std::size_t stride, std::vector<VertexAttribute> attributes);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    template <class V>
    void draw(const std::vector<V>& vertices, GLenum mode) {
        drawRange(vertices.data(), vertices.size(), 0, vertices.size(), mode);
    }
    // Uploads count vertices, then draws the part [first, first + drawn).
    void upload(const void* data, std::size_t count);
    void drawUploaded(std::size_t first, std::size_t drawn, GLenum mode) const;

private:
    void drawRange(const void* data, std::size_t count, std::size_t first, std::size_t drawn, GLenum mode);
    std::size_t stride_;
    GLuint vao_ = 0, buffer_ = 0;
};

}  // namespace kn::gl
