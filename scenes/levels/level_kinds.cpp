/*
 * Reads typed values out of a level entry's JSON fields and keeps the table that maps a kind's
 * name to the function that builds it. The typed readers share one path: look the key up, check
 * type and range, then convert. An absent key gives the fallback silently, while a bad value logs
 * a warning first, so a kind gets a usable value either way.
 */
#include "scenes/levels/level_kinds.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace scenes {

namespace {

// The pointer leads into the entry's own JSON, so it must not outlive it. An explicit null in the
// file counts as present and is then refused for its type.
const nlohmann::json* field(const LevelEntry& e, std::string_view key) {
    if (!e.fields.is_object()) return nullptr;
    const auto it = e.fields.find(key);
    return it == e.fields.end() ? nullptr : &*it;
}

void refuse(const LevelEntry& e, std::string_view key, std::string_view wanted) {
    e.log.warn("Level {} entry '{}': field '{}' needs {}; using the default", e.file, e.entry, key,
               wanted);
}

}  // namespace

float LevelEntry::number(std::string_view key, float fallback) const {
    const nlohmann::json* v = field(*this, key);
    if (!v) return fallback;
    if (!v->is_number()) {
        refuse(*this, key, "a number");
        return fallback;
    }
    const double d = v->get<double>();
    // Checked before narrowing: 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        refuse(*this, key, "a finite number");
        return fallback;
    }
    return static_cast<float>(d);
}

int LevelEntry::integer(std::string_view key, int fallback) const {
    const nlohmann::json* v = field(*this, key);
    if (!v) return fallback;
    if (!v->is_number()) {
        refuse(*this, key, "a whole number");
        return fallback;
    }
    const double d = v->get<double>();
    // 3.0 passes as 3 and 2.5 is refused. The bounds come before the cast, which is undefined for
    // a double outside int's range.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
        refuse(*this, key, "a whole number in range");
        return fallback;
    }
    return static_cast<int>(d);
}

bool LevelEntry::flag(std::string_view key, bool fallback) const {
    const nlohmann::json* v = field(*this, key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        refuse(*this, key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string LevelEntry::text(std::string_view key, const std::string& fallback) const {
    const nlohmann::json* v = field(*this, key);
    if (!v) return fallback;
    if (!v->is_string()) {
        refuse(*this, key, "a text");
        return fallback;
    }
    return v->get<std::string>();
}

engine::Vec3 LevelEntry::vec3(std::string_view key, const engine::Vec3& fallback) const {
    const nlohmann::json* v = field(*this, key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 3) {
        refuse(*this, key, "three numbers");
        return fallback;
    }
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& c = (*v)[static_cast<std::size_t>(i)];
        // NAN stands for a non-number, so the finite test below catches it too; one bad element
        // drops the whole vector.
        const double d = c.is_number() ? c.get<double>() : NAN;
        if (!std::isfinite(d) || std::fabs(d) > 1e6) {
            refuse(*this, key, "three finite numbers");
            return fallback;
        }
        out[i] = static_cast<float>(d);
    }
    return out;
}

void LevelKinds::define(std::string name, LevelKind kind) {
    // Defining a name again replaces the earlier kind.
    mKinds[std::move(name)] = std::move(kind);
}

const LevelKind* LevelKinds::find(std::string_view name) const {
    const auto it = mKinds.find(name);
    return it == mKinds.end() ? nullptr : &it->second;
}

LevelKinds allLevelKinds() {
    LevelKinds kinds;
    defineZoneKinds(kinds);
    defineFighterKinds(kinds);
    defineFireKinds(kinds);
    defineRescueKinds(kinds);
    return kinds;
}

}  // namespace scenes
