#pragma once
// Internal: a GL program from one vertex and one fragment source written in the subset of
// GLSL that OpenGL 3.3 core and OpenGL ES 3.0 share. Only the #version line differs, and it
// is added here, so the same sources run on a desktop and on a phone.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"

namespace engine::render::detail {

class Shader {
  public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // False, with the compiler's log in `error`, when either stage does not build.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles,
               std::string* error);
    void use() const;
    unsigned program() const { return mProgram; }

    int location(const char* uniform);
    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, const Vec2& v);
    void set(const char* uniform, const Vec3& v);
    void set(const char* uniform, const Vec4& v);
    void set(const char* uniform, const Mat4& v);

  private:
    unsigned mProgram = 0;
    std::unordered_map<const char*, int> mLocations;
};

// The #version line for this context.
std::string_view glslVersionLine(bool gles);

}  // namespace engine::render::detail
