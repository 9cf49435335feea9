/*
 * Keeps pictures as RGBA bytes in memory, with bounds-checked access to single pixels, and wraps
 * them in textures that carry an id of their own. The constructor makes sure a texture's byte
 * count fits its size, and the two generators paint a picture pixel by pixel before handing it
 * over.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::render {

namespace {
// Atomic, so textures made on different threads get different ids. Counting starts at 1.
std::atomic<std::uint64_t> gNextTextureId{1};
}

glm::u8vec4 toBytes(const Vec4& colour) {
    glm::u8vec4 out;
    // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(colour[i], 0.0f, 1.0f) * 255));
    return out;
}

glm::u8vec4 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying, so a large picture does not overflow int. At width 4, pixel (1,
    // 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::set(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    for (int k = 0; k < 4; ++k)
        pixels[i + k] = rgba[k];
}

Texture::Texture(std::string name, Image image, TextureFilter filter)
    : mName(std::move(name)),
      mImage(std::move(image)),
      mFilter(filter),
      mId(gNextTextureId.fetch_add(1)) {
    // A picture whose pixels do not match its size would be read past its end on upload.
    const std::size_t want = static_cast<std::size_t>(std::max(mImage.width, 0)) *
                             static_cast<std::size_t>(std::max(mImage.height, 0)) * 4;
    if (mImage.empty() || mImage.pixels.size() != want) {
        mImage = Image{1, 1, {255, 255, 255, 255}};
    }
}

TexturePtr Texture::checker(int size, int cells, Vec4 a, Vec4 b) {
    size = std::max(size, 1);
    cells = std::clamp(cells, 1, size);
    Image img{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    const glm::u8vec4 ca = toBytes(a), cb = toBytes(b);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With 8 pixels and 2 cells, x from 0 to 3 falls in cell 0 and from 4 to 7 in cell 1.
            const int cx = x * cells / size, cy = y * cells / size;
            img.set(x, y, (cx + cy) % 2 == 0 ? ca : cb);
        }
    return std::make_shared<Texture>("Checker", std::move(img), TextureFilter::Nearest);
}

TexturePtr Texture::verticalGradient(int height, Vec4 bottom, Vec4 top) {
    // Two rows at least, so that height - 1 below is not zero and both end colours appear.
    height = std::max(height, 2);
    Image img{1, height, std::vector<std::uint8_t>(static_cast<std::size_t>(height) * 4)};
    for (int y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(height - 1);
        img.set(0, y, toBytes(glm::mix(bottom, top, t)));
    }
    return std::make_shared<Texture>("Gradient", std::move(img), TextureFilter::Linear);
}

}  // namespace engine::render
