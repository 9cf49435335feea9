/*
 * Turns a text's runs into placed pieces in four stages: split into words, spaces and breaks,
 * group these into lines, align the lines in the rectangle, and trim spaces at the ends. Pieces
 * refer to the text by offset and lines refer to pieces by index, so the stages must run in that
 * order over the same text. layoutText brings its own scratch memory for one call, while the cache
 * keeps a result per Text and shares one scratch among them. Calling endFrame after a frame's
 * layouts drops the entries not asked for since the previous call.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine::render {

// Kept between layouts, so laying out again reuses their memory.
struct TextLayoutScratch {
    // Offsets and lengths count bytes of the shown text, sizes and widths are pixels. A piece that
    // is neither space nor newline is a word.
    struct Piece {
        std::uint32_t begin;
        std::uint32_t length;
        float size;
        float width;
        bool space;
        bool newline;
    };

    // The width leaves out spaces at the line's end once the line is finished; the size is the
    // line's height.
    struct Line {
        std::size_t first = 0;  // pieces [first, last)
        std::size_t last = 0;
        float width = 0;
        float size = 0;
    };

    std::vector<Piece> pieces;
    std::vector<Line> lines;
};

namespace {

using Piece = TextLayoutScratch::Piece;
using Line = TextLayoutScratch::Line;

// Both helpers rely on the enumerators running row by row, three to a row: value 5 is column 2,
// row 1, so right and middle.
int column(ui::TextAlignment a) {
    return static_cast<int>(a) % 3;  // left, centre, right
}
int row(ui::TextAlignment a) {
    return static_cast<int>(a) / 3;  // upper, middle, lower
}

// Words, single spaces and line breaks, each in one run's size.
void splitPieces(std::string_view text, std::span<const ui::TextRun> runs, float unitScale,
                 const TextMetrics& metrics, std::vector<Piece>& pieces) {
    pieces.clear();
    for (const ui::TextRun& run : runs) {
        // A run reaching past the text is cut at its end, and one that begins there yields no
        // pieces.
        const std::uint32_t end = std::min<std::uint32_t>(run.begin + run.length,
                                                          static_cast<std::uint32_t>(text.size()));
        const float size = std::max(run.size * unitScale, 0.0f);
        std::uint32_t i = run.begin;
        while (i < end) {
            const char c = text[i];
            if (c == '\n') {
                // A break has no width but keeps its run's size, which gives a blank line its
                // height.
                pieces.push_back({i, 1, size, 0, false, true});
                ++i;
                continue;
            }
            const bool space = c == ' ';
            // Each space is a piece of its own. A word also ends with its run, so a word in two
            // sizes becomes two pieces, and a line may break between them.
            std::uint32_t j = i + 1;
            if (!space)
                while (j < end && text[j] != ' ' && text[j] != '\n')
                    ++j;
            const float w = metrics.width(size, text.substr(i, j - i));
            pieces.push_back({i, j - i, size, w, space, false});
            i = j;
        }
    }
}

// Fills lines with what fits the width; each line is as tall as its largest run.
void breakLines(const std::vector<Piece>& pieces, float maxWidth, std::vector<Line>& lines) {
    lines.assign(1, Line{});
    auto close = [&](std::size_t at) {
        Line& l = lines.back();
        l.last = at;
        // Spaces at the end of a wrapped line take no room.
        for (std::size_t k = l.last; k > l.first && pieces[k - 1].space; --k)
            l.width -= pieces[k - 1].width;
        lines.push_back({at, at, 0, 0});
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        Line& l = lines.back();
        // The break belongs to the line it ends, so the next line starts one piece later.
        if (p.newline) {
            l.size = std::max(l.size, p.size);
            close(k + 1);
            continue;
        }
        if (p.space && l.first == k && lines.size() > 1 && !pieces[k - 1].newline) {
            // A space that wrapped to the start of a line is dropped.
            lines.back().first = k + 1;
            continue;
        }
        // Only a word can start a wrapped line, and only when the line already holds something, so
        // a word that is too wide is not pushed on endlessly. At a width of 100, a word of 60, a
        // space of 10 and a word of 60 make 130: the line closes at 70, trimmed to 60.
        if (!p.space && l.first < k && l.width + p.width > maxWidth) {
            close(k);
        }
        // Closing a line appends to the vector, which may move its elements and leave `l`
        // dangling, so the current line is fetched again.
        Line& cur = lines.back();
        cur.width += p.width;
        cur.size = std::max(cur.size, p.size);
    }
    // The last line does not pass through close(), so its end and its trailing spaces are settled
    // here.
    lines.back().last = pieces.size();
    for (std::size_t k = lines.back().last; k > lines.back().first && pieces[k - 1].space; --k)
        lines.back().width -= pieces[k - 1].width;
    // A trailing break leaves an empty last line: it still takes a line's height.
    for (Line& l : lines)
        if (l.size <= 0) l.size = pieces[std::min(l.first, pieces.size() - 1)].size;
}

// Aligns the block of lines in the rectangle and each line in its width.
void placeLines(const std::vector<Piece>& pieces, const std::vector<Line>& lines,
                const ui::Rect& rect, ui::TextAlignment alignment, const TextMetrics& metrics,
                std::vector<PlacedText>& out) {
    float total = 0;
    for (const Line& l : lines)
        total += l.size;
    const float top = rect.y + rect.height;
    // Here y is the top edge of the first line, and it moves down line by line. In a rectangle
    // from 0 to 100 with 40 of text, the middle row starts at 100 - 30 = 70 and ends at 30.
    float y = row(alignment) == 0   ? top
              : row(alignment) == 1 ? top - (rect.height - total) * 0.5f
                                    : rect.y + total;
    for (const Line& l : lines) {
        float x = column(alignment) == 0   ? rect.x
                  : column(alignment) == 1 ? rect.x + (rect.width - l.width) * 0.5f
                                           : rect.x + rect.width - l.width;
        // The largest size sets the baseline for the whole line. With y = 100, size 20 and ascent
        // 0.8 it lies at 84, and a piece of size 10 gets its top at 92.
        const float baseline = y - l.size * metrics.ascent;
        for (std::size_t k = l.first; k < l.last; ++k) {
            const Piece& p = pieces[k];
            if (p.newline) continue;
            const Vec2 at{x, baseline + p.size * metrics.ascent};
            // Neighbours of one size on one line are drawn as one piece.
            if (!out.empty() && out.back().size == p.size &&
                out.back().begin + out.back().length == p.begin && out.back().topLeft.y == at.y &&
                k != l.first) {
                out.back().length += p.length;
                out.back().width += p.width;
            } else if (!p.space || k != l.first) {
                out.push_back({p.begin, p.length, p.size, at, p.width});
            }
            // This also runs for a space that opens a line and is not placed itself, so the word
            // after it keeps its indent.
            x += p.width;
        }
        y -= l.size;
    }
}

// Spaces at the end of a piece take no ink; a piece of spaces alone is dropped.
void trimTrailingSpaces(std::string_view text, const TextMetrics& metrics,
                        std::vector<PlacedText>& out) {
    for (PlacedText& t : out)
        while (t.length > 0 && text[t.begin + t.length - 1] == ' ') {
            --t.length;
            t.width -= metrics.width(t.size, " ");
        }
    std::erase_if(out, [](const PlacedText& t) { return t.length == 0; });
}

void layoutInto(std::string_view text, std::span<const ui::TextRun> runs, const ui::Rect& rect,
                float unitScale, ui::TextAlignment alignment, const TextMetrics& metrics,
                TextLayoutScratch& scratch, std::vector<PlacedText>& out) {
    out.clear();
    splitPieces(text, runs, unitScale, metrics, scratch.pieces);
    // An empty last line takes its height from the last piece, so breakLines needs at least one
    // piece.
    if (scratch.pieces.empty()) return;
    // A rectangle without width means no wrapping, not one word per line.
    breakLines(scratch.pieces, rect.width > 0 ? rect.width : 1e30f, scratch.lines);
    placeLines(scratch.pieces, scratch.lines, rect, alignment, metrics, out);
    trimTrailingSpaces(text, metrics, out);
}

bool sameRect(const ui::Rect& a, const ui::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void layoutText(std::string_view text, std::span<const ui::TextRun> runs, const ui::Rect& rect,
                float unitScale, ui::TextAlignment alignment, const TextMetrics& metrics,
                std::vector<PlacedText>& out) {
    TextLayoutScratch scratch;
    layoutInto(text, runs, rect, unitScale, alignment, metrics, scratch, out);
}

// Constructor and destructor are defined here because the unique_ptr needs the complete
// TextLayoutScratch, which the header only declares.
TextLayoutCache::TextLayoutCache() : mScratch(std::make_unique<TextLayoutScratch>()) {}

TextLayoutCache::~TextLayoutCache() = default;

// The returned vector belongs to the cache: it is rewritten when this text is laid out anew, and
// gone once endFrame or clear drops the entry. Entries for other texts do not move it.
const std::vector<PlacedText>& TextLayoutCache::layout(const ui::Text& text, const ui::Rect& rect,
                                                       float unitScale,
                                                       const TextMetrics& metrics) {
    Entry& e = mEntries[&text];
    // Marked before the early return, or endFrame would drop the texts that did not change.
    e.used = true;
    const std::string& shown = text.displayedText();
    const std::span<const ui::TextRun> runs = text.runs();
    // The metrics are not compared, which is why a new font calls for clear().
    const bool same = e.laidOut && e.text == shown && sameRect(e.rect, rect) &&
                      e.unitScale == unitScale && e.alignment == text.alignment() &&
                      std::equal(runs.begin(), runs.end(), e.runs.begin(), e.runs.end());
    if (same) return e.placed;
    e.text = shown;
    e.runs.assign(runs.begin(), runs.end());
    e.rect = rect;
    e.unitScale = unitScale;
    e.alignment = text.alignment();
    e.laidOut = true;
    layoutInto(shown, runs, rect, unitScale, e.alignment, metrics, *mScratch, e.placed);
    return e.placed;
}

void TextLayoutCache::endFrame() {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (!it->second.used) {
            it = mEntries.erase(it);
            continue;
        }
        // Resetting the mark makes each entry prove its use again before the next endFrame.
        it->second.used = false;
        ++it;
    }
}

void TextLayoutCache::clear() {
    mEntries.clear();
}

}  // namespace engine::render
