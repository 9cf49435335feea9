#pragma once
// Textures on the CPU side: RGBA pixels, 8 bits a channel, rows from the bottom up (the way
// GL reads them). A texture never changes after it is made; the renderer uploads it the first
// time a material using it is drawn. Procedural textures (a checker, a vertical gradient)
// serve until the game has images of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

// An RGBA8 picture: what textures hold and what a screenshot gives back.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, bottom row first

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) from the bottom-left; out of range reads transparent black.
    glm::u8vec4 at(int x, int y) const;
    void set(int x, int y, glm::u8vec4 rgba);
};

class Texture;
using TexturePtr = std::shared_ptr<const Texture>;

enum class TextureFilter : std::uint8_t { Nearest, Linear };

class Texture : public std::enable_shared_from_this<Texture> {
  public:
    Texture(std::string name, Image image, TextureFilter filter = TextureFilter::Linear);

    // Squares of two colours, `cells` across each way, on a `size` pixel square.
    static TexturePtr checker(int size = 64, int cells = 8, Vec4 a = {1, 1, 1, 1},
                              Vec4 b = {0.6f, 0.6f, 0.6f, 1});
    // From `bottom` at the first row to `top` at the last.
    static TexturePtr verticalGradient(int height, Vec4 bottom, Vec4 top);

    const std::string& name() const { return mName; }
    const Image& image() const { return mImage; }
    int width() const { return mImage.width; }
    int height() const { return mImage.height; }
    TextureFilter filter() const { return mFilter; }
    std::uint64_t id() const { return mId; }

  private:
    std::string mName;
    Image mImage;
    TextureFilter mFilter;
    std::uint64_t mId;
};

// Colour 0..1 to bytes, clamped.
glm::u8vec4 toBytes(const Vec4& colour);

}  // namespace engine::render
