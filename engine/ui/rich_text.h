#pragma once
// Size markup in interface texts: "<size=35>37%</size>" shows "37%" at font size 35. Tags
// nest. Anything that is not a well-formed, matched size tag (an unclosed tag, a stray close,
// a bad number, other tags) is shown literally, so a typo in a text never loses characters
// and never fails. The parser keeps its scratch space, so reparsing allocates nothing once
// it has seen texts of a similar size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A stretch of the displayed text at one font size; offsets index the displayed text.
struct TextRun {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    float size = 0;
    bool operator==(const TextRun&) const = default;
};

class RichTextParser {
  public:
    // Writes the text without its tags to `displayed` and its runs to `runs`; text outside
    // any tag runs at `baseSize`. An empty text has no runs.
    void parse(std::string_view source, float baseSize, std::string& displayed,
               std::vector<TextRun>& runs);

  private:
    struct Tag {
        std::uint32_t pos;
        std::uint32_t length;
        float size;  // opening tags
        bool open;
        bool matched;
    };
    std::vector<Tag> mTags;
    std::vector<std::uint32_t> mStack;
    std::vector<float> mSizes;
};

}  // namespace engine::ui
