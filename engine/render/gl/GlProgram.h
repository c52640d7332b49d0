#pragma once
// Engine-internal (GL): a linked shader program with its uniforms looked up once by name.
// Shader bodies are written once for GL 3.3 core and GLES 3.0 alike; the version line is
// the platform's.
#include "engine/core/Math.h"

#include <epoxy/gl.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kn::gl {

// The first line of every shader on this platform.
#if defined(__ANDROID__)
inline constexpr const char* kGlslVersion = "#version 300 es";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
#endif

class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when a stage does not compile or link.
    GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(program_); }

    void set(const char* name, int value);
    void set(const char* name, float value);
    void set(const char* name, Vec2 value);
    void set(const char* name, Vec3 value);
    void set(const char* name, Vec4 value);
    void set(const char* name, const glm::mat3& value);
    void set(const char* name, const Mat4& value);

private:
    GLint location(const char* name);

    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace kn::gl
