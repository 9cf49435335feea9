/*
 * Compiles and links a vertex and fragment pair into one GL program, then sets its uniforms by
 * name. build goes first, then use, because each set writes to whichever program is current.
 * Locations are looked up once and kept in mLocations until a later build replaces the program.
 */
#include "engine/render/detail/shader.h"

#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/gl.h"

namespace engine::render::detail {

namespace {

GLuint compile(GLenum stage, std::string_view body, bool gles, std::string* log) {
    // GLSL wants #version ahead of other code, so the body must not bring its own. The joined
    // string also supplies the terminating zero that glShaderSource needs when given no lengths.
    const std::string source = std::string(glslVersionLine(gles)) + std::string(body);
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so an empty log still reads as an empty string.
        std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        if (log) *log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string_view glslVersionLine(bool gles) {
    return gles ? "#version 300 es\n" : "#version 330 core\n";
}

Shader::~Shader() {
    if (mProgram) glDeleteProgram(mProgram);
}

bool Shader::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                   bool gles, std::string* error) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, gles, &log);
    if (!vs) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, gles, &log);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps attached shaders alive until the program goes, so they can be released here whether
    // or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        if (error) *error = std::string(name) + " link: " + buf.data();
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only after the new one links, so a failed rebuild leaves the
    // shader usable.
    if (mProgram) glDeleteProgram(mProgram);
    mProgram = p;
    // Locations belong to one program and may differ in the next.
    mLocations.clear();
    return true;
}

void Shader::use() const {
    glUseProgram(mProgram);
}

// Uniform names are string literals, so their addresses make a cheap key.
int Shader::location(const char* uniform) {
    auto it = mLocations.find(uniform);
    if (it != mLocations.end()) return it->second;
    // An unknown or unused uniform gives -1, which is cached too; glUniform calls silently ignore
    // it.
    const int loc = glGetUniformLocation(mProgram, uniform);
    mLocations.emplace(uniform, loc);
    return loc;
}

void Shader::set(const char* u, int v) {
    glUniform1i(location(u), v);
}
void Shader::set(const char* u, float v) {
    glUniform1f(location(u), v);
}
void Shader::set(const char* u, const Vec2& v) {
    glUniform2fv(location(u), 1, glm::value_ptr(v));
}
void Shader::set(const char* u, const Vec3& v) {
    glUniform3fv(location(u), 1, glm::value_ptr(v));
}
void Shader::set(const char* u, const Vec4& v) {
    glUniform4fv(location(u), 1, glm::value_ptr(v));
}
void Shader::set(const char* u, const Mat4& v) {
    // glm stores matrices by column as GL expects, hence no transpose.
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine::render::detail
