#pragma once
// Lays out an interface text inside its rectangle: runs of different sizes share lines on a
// common baseline, words wrap at the rectangle's width (a word wider than the rectangle gets
// a line of its own and overflows), '\n' breaks a line, and the block is aligned as the Text
// asks. Pure arithmetic over a measuring function, so it is the same with any font backend.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine::render {

struct TextMetrics {
    // Width in pixels of text[begin, end) at `size` pixels.
    std::function<float(float size, std::string_view text)> width;
    // Share of the size above the baseline.
    float ascent = 0.8f;
};

// A piece of one run on one line, ready to draw.
struct PlacedText {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    float size = 0;      // pixels
    Vec2 topLeft{0, 0};  // screen pixels, origin bottom-left; y is the top edge
    float width = 0;
};

// `runs` sizes are canvas units; `unitScale` turns them into pixels.
void layoutText(std::string_view displayed, std::span<const ui::TextRun> runs, const ui::Rect& rect,
                float unitScale, ui::TextAlignment alignment, const TextMetrics& metrics,
                std::vector<PlacedText>& out);

struct TextLayoutScratch;

// Each text's layout, kept while its shown text, runs, rectangle, scale and alignment stay
// the same: an interface that does not change lays out nothing and allocates nothing. Texts
// not laid out between two endFrame calls are forgotten, so a text that goes takes its entry
// along (a new text at the same address is compared by content, never trusted by address).
class TextLayoutCache {
  public:
    TextLayoutCache();
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    const std::vector<PlacedText>& layout(const ui::Text& text, const ui::Rect& rect,
                                          float unitScale, const TextMetrics& metrics);
    void endFrame();
    // For a new font: every width measured so far is wrong.
    void clear();
    std::size_t size() const { return mEntries.size(); }

  private:
    struct Entry {
        std::string text;
        std::vector<ui::TextRun> runs;
        ui::Rect rect;
        float unitScale = 0;
        ui::TextAlignment alignment{};
        std::vector<PlacedText> placed;
        bool laidOut = false;
        bool used = false;
    };
    std::unordered_map<const ui::Text*, Entry> mEntries;
    std::unique_ptr<TextLayoutScratch> mScratch;
};

}  // namespace engine::render
