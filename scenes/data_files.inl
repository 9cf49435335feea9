#pragma once

#include "engine/core/log.h"

namespace scenes {

template <class T>
T dataValue(const nlohmann::json& data, std::string_view pointer, const T& fallback,
            engine::Log& log, std::string_view file) {
    try {
        const nlohmann::json::json_pointer at{std::string(pointer)};
        if (!data.contains(at)) return fallback;
        return data.at(at).get<T>();
    } catch (const nlohmann::json::exception& e) {
        log.warn("Data {} entry {}: {}; using the default", file, pointer, e.what());
        return fallback;
    }
}

}  // namespace scenes
