/*
 * Keeps one font path for the whole process, empty until set; the getter returns a reference to
 * the stored path itself.
 */
#include "engine/render/interface_font.h"

namespace engine::render {

namespace {
std::filesystem::path& chosen() {
    static std::filesystem::path file;
    return file;
}
}  // namespace

void setInterfaceFontFile(std::filesystem::path file) {
    chosen() = std::move(file);
}

const std::filesystem::path& interfaceFontFile() {
    return chosen();
}

}  // namespace engine::render
