#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace scenes {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Item = T;
};

// One value as T, or why not. Numbers are checked against T before any conversion.
template <class T>
std::optional<T> readAs(const nlohmann::json& v, std::string& why) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return v.get<bool>();
        why = "must be true or false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (auto n = engine::json::numberAs<T>(v)) return n;
        why = v.is_number() ? (std::is_integral_v<T> ? "must be a whole number in range"
                                                     : "must be a finite number in range")
                            : "must be a number";
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) {
            why = "must be a list";
        } else if (v.size() > kMaxListItems) {
            why = "has more than " + std::to_string(kMaxListItems) + " items";
        } else {
            T out;
            out.reserve(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                auto item = readAs<typename IsVector<T>::Item>(v[i], why);
                if (!item) {
                    why = "item " + std::to_string(i) + " " + why;
                    return std::nullopt;
                }
                out.push_back(std::move(*item));
            }
            return out;
        }
    } else {
        try {
            return v.get<T>();
        } catch (const nlohmann::json::exception&) {
            why = "is of the wrong kind";
        }
    }
    return std::nullopt;
}
}  // namespace detail

template <class T>
T dataValue(const nlohmann::json& data, std::string_view pointer, const T& fallback,
            engine::Log& log, std::string_view file) {
    std::string why;
    try {
        const nlohmann::json::json_pointer at{std::string(pointer)};
        if (!data.contains(at)) return fallback;
        if (auto v = detail::readAs<T>(data.at(at), why)) return *v;
    } catch (const nlohmann::json::exception& e) {
        why = engine::clipped(e.what());
    }
    log.warn("Data {} entry {}: {}; using the default", file, engine::clipped(pointer), why);
    return fallback;
}

}  // namespace scenes
