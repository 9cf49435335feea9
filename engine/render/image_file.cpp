/*
 * Writes and reads four-channel PNG files through stb, reversing the row order each way, so a
 * picture written and read back keeps its layout.
 */
#include "engine/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <system_error>

namespace engine::render {

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    // stb reads height rows of width * 4 bytes and is not told the buffer's size, so the size must
    // match exactly.
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    if (path.has_parent_path()) {
        // A folder that cannot be made is not reported here; the write below then fails and gives
        // the error.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const int stride = image.width * 4;
    // A negative stride from the last row writes the picture top row first.
    const std::uint8_t* last =
        image.pixels.data() + static_cast<std::size_t>(image.height - 1) * stride;
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, last, -stride)) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::filesystem::path& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand grey or RGB files to RGBA, whatever count `channels` receives.
    std::uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read " + path.string() + ": " + stbi_failure_reason();
        return std::nullopt;
    }
    Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // With h = 3, file rows 0, 1, 2 land in image rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.pixels.data() + static_cast<std::size_t>(h - 1 - y) * stride,
                    data + static_cast<std::size_t>(y) * stride, stride);
    stbi_image_free(data);
    return img;
}

}  // namespace engine::render
