/*
 * Strips size tags from a text and splits the rest into runs by font size. A first pass records
 * the tags in source order and pairs them through a stack; a second copies the text, dropping
 * matched tags and tracking the current size. Unmatched tags are copied like other text.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>

namespace engine::ui {
namespace {

constexpr std::string_view kOpen = "<size=";
constexpr std::string_view kClose = "</size>";
constexpr float kMaxSize = 1000;

// A size number: digits with at most one decimal point.
bool parseSize(std::string_view text, float& out) {
    if (text.empty()) return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            // Refuses signs, exponents, "inf" and "nan", which from_chars would otherwise accept.
            return false;
        }
    }
    if (dots > 1 || text == ".") return false;
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(v) || v > kMaxSize) return false;
    out = v;
    return true;
}

}  // namespace

void RichTextParser::parse(std::string_view source, float baseSize, std::string& displayed,
                           std::vector<TextRun>& runs) {
    // The source must not view into `displayed`, which is emptied before the source is read.
    displayed.clear();
    runs.clear();
    mTags.clear();
    mStack.clear();
    mSizes.clear();

    // Find the tags, then pair closes with the latest unpaired open.
    for (std::size_t i = source.find('<'); i != std::string_view::npos;
         i = source.find('<', i + 1)) {
        const std::string_view rest = source.substr(i);
        if (rest.starts_with(kClose)) {
            mTags.push_back(Tag{static_cast<std::uint32_t>(i),
                                static_cast<std::uint32_t>(kClose.size()), 0, false, false});
            if (!mStack.empty()) {
                // The stack holds indexes, not pointers, because growing mTags may move its
                // elements.
                mTags[mStack.back()].matched = true;
                mTags.back().matched = true;
                mStack.pop_back();
            }
        } else if (rest.starts_with(kOpen)) {
            const std::size_t close = rest.find('>');
            float size = 0;
            // A rejected tag is not recorded, and the search resumes at the next '<', so a good
            // tag inside a broken one still counts: "<size=<size=20>a</size>" shows "<size=a".
            if (close == std::string_view::npos ||
                !parseSize(rest.substr(kOpen.size(), close - kOpen.size()), size))
                continue;
            mStack.push_back(static_cast<std::uint32_t>(mTags.size()));
            mTags.push_back(Tag{static_cast<std::uint32_t>(i),
                                static_cast<std::uint32_t>(close + 1), size, true, false});
        }
    }

    // With a base size of 14, "A <size=20>B</size>" becomes "A B" with runs {0, 2, 14} and {2, 1,
    // 20}.
    float current = baseSize;
    std::size_t nextTag = 0;
    for (std::size_t i = 0; i < source.size();) {
        while (nextTag < mTags.size() && (mTags[nextTag].pos < i || !mTags[nextTag].matched))
            ++nextTag;
        if (nextTag < mTags.size() && mTags[nextTag].pos == i) {
            const Tag& t = mTags[nextTag];
            if (t.open) {
                mSizes.push_back(current);
                current = t.size;
            } else {
                // A matched close has its matched open before it, so mSizes cannot be empty here.
                current = mSizes.back();
                mSizes.pop_back();
            }
            i += t.length;
            continue;
        }
        // Copy literally up to the next matched tag.
        const std::size_t end = nextTag < mTags.size() ? mTags[nextTag].pos : source.size();
        const auto begin = static_cast<std::uint32_t>(displayed.size());
        displayed.append(source.substr(i, end - i));
        const auto length = static_cast<std::uint32_t>(end - i);
        // Touching stretches of equal size are merged: at base size 14, "a<size=14>b</size>" gives
        // one run of length 2.
        if (!runs.empty() && runs.back().size == current &&
            runs.back().begin + runs.back().length == begin)
            runs.back().length += length;
        else
            runs.push_back(TextRun{begin, length, current});
        i = end;
    }
}

}  // namespace engine::ui
