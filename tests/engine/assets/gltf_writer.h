#pragma once
// Small glTF files for the loader's tests, written by hand: a byte buffer the test fills with
// accessors, and the JSON around it, saved as .gltf + .bin or as one .glb. Tests break them
// on purpose by editing the JSON or the bytes before saving.

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::assets::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "superhero-assets-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

  private:
    std::filesystem::path mPath;
};

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class GltfWriter {
  public:
    nlohmann::json json = {{"asset", {{"version", "2.0"}}}};
    std::string bin;

    // Appends `values` as one buffer view and an accessor over it; returns the accessor.
    template <class T>
    int accessor(const std::vector<T>& values, const char* type, int componentType,
                 bool normalized = false) {
        while (bin.size() % 4)
            bin.push_back('\0');
        const std::size_t offset = bin.size();
        bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        const std::string t = type;
        const int comps = t == "SCALAR" ? 1 : t == "MAT4" ? 16 : type[3] - '0';
        json["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        nlohmann::json a = {{"bufferView", json["bufferViews"].size() - 1},
                            {"componentType", componentType},
                            {"count", values.size() / static_cast<std::size_t>(comps)},
                            {"type", type}};
        if (normalized) a["normalized"] = true;
        if (std::string(type) == "VEC3" && componentType == 5126) {
            // Positions need their bounds in the file.
            std::vector<float> lo(3, 1e30f), hi(3, -1e30f);
            for (std::size_t i = 0; i < values.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], static_cast<float>(values[i]));
                hi[i % 3] = std::max(hi[i % 3], static_cast<float>(values[i]));
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        json["accessors"].push_back(a);
        return static_cast<int>(json["accessors"].size()) - 1;
    }

    // A node drawing `mesh` at `translation`, listed in the scene when it has no parent.
    int node(const std::string& name, int mesh, std::vector<float> translation = {0, 0, 0},
             int parent = -1) {
        nlohmann::json n = {{"name", name}, {"translation", translation}};
        if (mesh >= 0) n["mesh"] = mesh;
        json["nodes"].push_back(n);
        const int index = static_cast<int>(json["nodes"].size()) - 1;
        if (parent >= 0)
            json["nodes"][static_cast<std::size_t>(parent)]["children"].push_back(index);
        else
            json["scenes"][0]["nodes"].push_back(index);
        json["scene"] = 0;
        return index;
    }

    // .gltf with the buffer in `<stem>.bin` beside it.
    std::filesystem::path saveGltf(const std::filesystem::path& file) const {
        nlohmann::json j = json;
        const std::string binName = file.stem().string() + ".bin";
        j["buffers"] = {{{"uri", binName}, {"byteLength", bin.size()}}};
        writeFile(file, j.dump());
        writeFile(file.parent_path() / binName, bin);
        return file;
    }

    std::filesystem::path saveGlb(const std::filesystem::path& file) const {
        nlohmann::json j = json;
        std::string body = bin;
        while (body.size() % 4)
            body.push_back('\0');
        j["buffers"] = {{{"byteLength", bin.size()}}};
        std::string text = j.dump();
        while (text.size() % 4)
            text.push_back(' ');
        std::string out;
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        out.append("glTF");
        u32(2);
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + body.size()));
        u32(static_cast<std::uint32_t>(text.size()));
        out.append("JSON");
        out += text;
        u32(static_cast<std::uint32_t>(body.size()));
        out.append("BIN", 3);
        out.push_back('\0');
        out += body;
        writeFile(file, out);
        return file;
    }
};

constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedByte = 5121, kUnsignedInt = 5125;

// A unit quad in XY facing +Z: positions, normals, texture coordinates, indices; returns the
// mesh index. `material` -1 leaves the primitive without one.
inline int addQuad(GltfWriter& w, int material, bool withUv = true) {
    const int pos =
        w.accessor(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3", kFloat);
    const int nrm =
        w.accessor(std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", kFloat);
    const int idx =
        w.accessor(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, "SCALAR", kUnsignedShort);
    nlohmann::json prim = {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"indices", idx}};
    if (withUv)
        prim["attributes"]["TEXCOORD_0"] =
            w.accessor(std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}, "VEC2", kFloat);
    if (material >= 0) prim["material"] = material;
    w.json["meshes"].push_back({{"name", "Quad"}, {"primitives", {prim}}});
    return static_cast<int>(w.json["meshes"].size()) - 1;
}

}  // namespace engine::assets::testing
