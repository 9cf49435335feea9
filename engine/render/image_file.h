#pragma once
// PNG files for screenshots and the tests that check them. Images are kept bottom row
// first, as GL reads them; files are written top row first, as viewers expect.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/texture.h"

namespace engine::render {

// False, with the reason in `error`, when the file cannot be written.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
// Empty, with the reason in `error`, when the file is missing or not a picture.
std::optional<Image> readPng(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::render
