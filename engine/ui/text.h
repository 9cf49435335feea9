#pragma once
// A text label: a string, a colour, a font size and an alignment. With rich text on (the
// default) size markup is parsed into runs as the text is set (see rich_text.h); the
// displayed text is the string without its tags. Setting a text of similar length again
// allocates nothing.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/colour.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/widget.h"

namespace engine::ui {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Widget {
  public:
    Text();

    const std::string& text() const { return mText; }
    void setText(std::string_view text);
    // Room for a text of this many bytes, so growing up to it (typing) allocates nothing.
    void reserve(std::size_t bytes);
    // The text as shown: markup removed.
    const std::string& displayedText() const { return mDisplayed; }
    std::span<const TextRun> runs() const { return mRuns; }

    float fontSize() const { return mFontSize; }
    void setFontSize(float size);
    const Colour& colour() const { return mColour; }
    void setColour(const Colour& c) { mColour = c; }
    TextAlignment alignment() const { return mAlignment; }
    void setAlignment(TextAlignment a) { mAlignment = a; }
    bool richText() const { return mRichText; }
    void setRichText(bool on);

  private:
    void reparse();

    std::string mText;
    std::string mDisplayed;
    std::vector<TextRun> mRuns;
    RichTextParser mParser;
    float mFontSize = 14;
    Colour mColour = Colour::black();
    TextAlignment mAlignment = TextAlignment::UpperLeft;
    bool mRichText = true;
};

}  // namespace engine::ui
