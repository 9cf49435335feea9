#pragma once
// Reading JSON that people write (designer data, settings files) within limits, so no file
// can crash or hang the game: the text has a size limit, nesting deeper than a sane limit is
// refused while parsing (before any deep value exists, so nothing later recurses through
// one), every parse, type and range error is caught, and numbers are checked against the
// type they become before the conversion. Messages are one short line.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine::json {

// Designer files nest a handful of levels; a hundred is already absurd.
inline constexpr int kMaxDepth = 64;
// The largest data file we read: far beyond any real one, well within memory.
inline constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

struct Limits {
    int depth = kMaxDepth;
    // Object keys in the whole text: many thousands of them are no designer's file, and an
    // ordered object finds each key by a linear search.
    std::size_t keys = 200000;
};

// Parses text; on any failure a discarded value and error set to one short line.
template <class Json = nlohmann::json>
Json parseBounded(std::string_view text, std::string& error, Limits limits = {}) {
    struct OverLimit {
        std::string what;
    };
    std::size_t keys = 0;
    try {
        using Event = typename Json::parse_event_t;
        return Json::parse(text.begin(), text.end(), [&](int depth, Event event, Json&) {
            // depth counts the containers around this one.
            if ((event == Event::object_start || event == Event::array_start) &&
                depth >= limits.depth)
                throw OverLimit{"nested deeper than " + std::to_string(limits.depth) + " levels"};
            if (event == Event::key && ++keys > limits.keys)
                throw OverLimit{"more than " + std::to_string(limits.keys) + " keys"};
            return true;
        });
    } catch (const OverLimit& e) {
        error = e.what;
    } catch (const std::exception& e) {
        // Parse and number range errors; the parser's text quotes the input, so it is cut.
        std::string what = e.what();
        if (auto end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != what.npos)
            what.erase(0, end + 2);
        error = clipped(what, 160);
    }
    return Json(nlohmann::detail::value_t::discarded);
}

// The parser is a large template: the two document types are built once, in
// bounded_json.cpp, rather than in every loader that reads a file.
extern template nlohmann::json parseBounded<nlohmann::json>(std::string_view, std::string&, Limits);
extern template nlohmann::ordered_json parseBounded<nlohmann::ordered_json>(std::string_view,
                                                                            std::string&, Limits);

// Reads a whole file of at most maxBytes; false with error set when it cannot.
inline bool readTextFile(const std::filesystem::path& path, std::string& text, std::string& error,
                         std::uintmax_t maxBytes = kMaxFileBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "is not a regular file" : "cannot be read";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        error = "is too large (" + std::to_string(size) + " bytes, at most " +
                std::to_string(maxBytes) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.size() > maxBytes) {
        error = "is too large";
        return false;
    }
    return true;
}

// v as T when it is a number that T holds exactly enough: integers must be whole and in
// range, floating values finite and in range. Empty otherwise (never a wrapped value).
template <class T, class Json>
std::optional<T> numberAs(const Json& v) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (!v.is_number()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        const double d = v.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(d);
    } else {
        if (v.is_number_unsigned()) {
            const auto u = v.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(u);
        }
        if (v.is_number_integer()) {
            const auto i = v.template get<std::int64_t>();
            if (std::is_unsigned_v<T> && i < 0) return std::nullopt;
            if (!std::is_unsigned_v<T> &&
                (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                 i > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
                return std::nullopt;
            if (std::is_unsigned_v<T> &&
                static_cast<std::uint64_t>(i) >
                    static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
            return static_cast<T>(i);
        }
        // A whole float (3.0) is fine; the bounds are exclusive powers of two, so the check
        // holds for 64-bit types too, where max() as a double rounds up.
        const double d = v.template get<double>();
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double hiExclusive =
            2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        if (!std::isfinite(d) || std::trunc(d) != d || d < lo || d >= hiExclusive)
            return std::nullopt;
        return static_cast<T>(d);
    }
}

}  // namespace engine::json
