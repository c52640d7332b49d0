/*
 * Builds a GL program from two shader bodies and sets its uniforms by name. The constructor
 * compiles both stages and links them, and throws with the driver's log if a step fails, so an
 * object that exists holds a linked program. Each set overload goes through location, which asks
 * GL for a name once and remembers the answer.
 */
#include "engine/render/gl/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

namespace kn::gl {

namespace {

// Precision statements are required by GLES and accepted (and ignored) by desktop GL.
constexpr const char* kPrelude =
    "\nprecision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

GLuint compile(GLenum stage, std::string_view programName, std::string_view body) {
    // GLSL wants the version line before any other statement, so it is put in front here and the
    // bodies must not carry their own.
    std::string source = std::string(kGlslVersion) + kPrelude + std::string(body);
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // The log has been copied out by now, so the shader can go before the throw.
        glDeleteShader(shader);
        throw std::runtime_error(std::string(programName) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody) : name_(name) {
    GLuint vertex = compile(GL_VERTEX_SHADER, name, vertexBody);
    GLuint fragment = 0;
    try {
        fragment = compile(GL_FRAGMENT_SHADER, name, fragmentBody);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        // A constructor that throws never gets its destructor run, so the program is deleted here.
        glDeleteProgram(program_);
        throw std::runtime_error(name_ + " program: " + log);
    }
}

GlProgram::~GlProgram() { glDeleteProgram(program_); }

GLint GlProgram::location(const char* name) {
    auto it = locations_.find(name);
    // A name the program lacks gives -1, which is remembered too; GL silently ignores a uniform
    // set at -1.
    if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

// glUniform calls write to the program in use, so this one must be current before any set.
void GlProgram::set(const char* name, int value) { glUniform1i(location(name), value); }
void GlProgram::set(const char* name, float value) { glUniform1f(location(name), value); }
void GlProgram::set(const char* name, Vec2 value) { glUniform2fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, Vec3 value) { glUniform3fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, Vec4 value) { glUniform4fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, const glm::mat3& value) {
    // No transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::set(const char* name, const Mat4& value) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace kn::gl
