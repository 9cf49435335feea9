#pragma once
// The typeface of every interface text. The game ships its own font file so every machine
// draws the same letters; set it before the window opens. Without it (or when the file is
// missing) the system's usual sans-serif fonts are tried, then a built-in bitmap font.

#include <filesystem>

namespace engine::render {

void setInterfaceFontFile(std::filesystem::path file);
const std::filesystem::path& interfaceFontFile();

}  // namespace engine::render
