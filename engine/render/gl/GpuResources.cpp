/*
 * Keeps the GPU side of meshes, textures and streamed vertices. Both caches are keyed by the
 * asset's address and hold a weak_ptr beside it, so they never keep an asset alive and can tell
 * when an address has been reused. get creates or refreshes a copy on demand, and collect drops
 * the copies whose owners have died. A StreamBuffer has one vertex array and one buffer, whose
 * contents are replaced by each upload and then drawn in ranges. Everything here, destructors
 * included, needs the GL context to be current.
 */
#include "engine/render/gl/GpuResources.h"

#include <cstddef>

namespace kn::gl {

// ---------------------------------------------------------------- meshes

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries_) release(entry.gpu);
}

// Resetting the names to 0 lets get refill the same entry, and makes a second release harmless,
// since GL ignores 0 when deleting.
void MeshCache::release(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    gpu = {};
}

// Uploads once per living mesh; changes made to its vertices afterwards do not reach the GPU. The
// returned reference holds until collect erases the entry, as unordered_map does not move its
// elements.
const GpuMesh& MeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
    auto it = entries_.find(mesh.get());
    // A new mesh can be born at the address of a dead one: its entry then belongs to nobody.
    if (it != entries_.end() && it->second.owner.lock() == mesh) return it->second.gpu;
    // The stale entry is reused by the lookup below, so its GL objects must go first or their
    // names would be lost.
    if (it != entries_.end()) release(it->second.gpu);
    Entry& entry = entries_[mesh.get()];
    entry.owner = mesh;
    GpuMesh& gpu = entry.gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    // The vertex array records the index buffer binding and the attribute pointers, so it has to
    // be bound before either is set.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    gpu.indexCount = GLsizei(mesh->indices.size());
    return gpu;
}

void MeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        release(it->second.gpu);
        it = entries_.erase(it);
    }
}

// ---------------------------------------------------------------- textures

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
}

// Returns with the texture bound to the active unit, which drawing code relies on.
GLuint TextureCache::get(const std::shared_ptr<Texture2D>& texture) {
    auto it = entries_.find(texture.get());
    if (it != entries_.end() && it->second.owner.lock() != texture) {
        glDeleteTextures(1, &it->second.name);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry entry;
        entry.owner = texture;
        glGenTextures(1, &entry.name);
        it = entries_.emplace(texture.get(), entry).first;
    }
    Entry& entry = it->second;
    glBindTexture(GL_TEXTURE_2D, entry.name);
    // A new entry starts at revision 0, so the first upload depends on the texture reporting
    // another number.
    if (entry.revision != texture->revision()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // An unchanged size overwrites the existing storage; otherwise it is allocated anew. A new
        // entry is 0 by 0, so a texture with pixels takes the second path first.
        if (entry.width == texture->width() && entry.height == texture->height()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            texture->pixels().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture->pixels().data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry.revision = texture->revision();
        entry.width = texture->width();
        entry.height = texture->height();
        entry.smooth = !texture->smooth;  // forces the filter below to be set
    }
    // Toggling smooth alone changes the filter without an upload. The filter must be set at least
    // once, because GL's default expects mipmaps and none are made here.
    if (entry.smooth != texture->smooth) {
        GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        entry.smooth = texture->smooth;
    }
    return entry.name;
}

void TextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.name);
        // erase returns the next entry, so the loop steps forward by itself only over the living
        // ones.
        it = entries_.erase(it);
    }
}

// ---------------------------------------------------------------- streams

StreamBuffer::StreamBuffer(std::size_t stride, std::vector<VertexAttribute> attributes) : stride_(stride) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint i = 0; i < attributes.size(); ++i) {
        glEnableVertexAttribArray(i);
        // The pointer remembers the buffer's name, not its storage, so it stays valid when upload
        // replaces the contents. Every attribute is read as floats.
        glVertexAttribPointer(i, attributes[i].components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
}

StreamBuffer::~StreamBuffer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
}

// A fresh store every frame lets the driver keep drawing from last frame's while we write.
void StreamBuffer::upload(const void* data, std::size_t count) {
    // The array buffer binding is not part of a vertex array, so uploading needs none bound.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * stride_), data, GL_STREAM_DRAW);
}

void StreamBuffer::drawUploaded(std::size_t first, std::size_t drawn, GLenum mode) const {
    if (drawn == 0) return;
    glBindVertexArray(vao_);
    // first is counted in vertices of the last upload, and the caller keeps first + drawn within
    // it.
    glDrawArrays(mode, GLint(first), GLsizei(drawn));
    glBindVertexArray(0);
}

void StreamBuffer::drawRange(const void* data, std::size_t count, std::size_t first, std::size_t drawn, GLenum mode) {
    if (count == 0) return;
    upload(data, count);
    drawUploaded(first, drawn, mode);
}

}  // namespace kn::gl
