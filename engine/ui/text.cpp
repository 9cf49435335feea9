/*
 * Keeps the displayed text and its runs in step with the string, font size and rich text flag by
 * reparsing when one of them really changes.
 */
#include "engine/ui/text.h"

#include <cmath>

namespace engine::ui {

Text::Text() {
    reparse();
}

void Text::setText(std::string_view text) {
    if (text == mText) return;
    mText.assign(text);
    reparse();
}

void Text::reserve(std::size_t bytes) {
    mText.reserve(bytes);
    mDisplayed.reserve(bytes);
}

void Text::setFontSize(float size) {
    // Done before the comparison, as a NaN never equals itself.
    if (!std::isfinite(size) || size < 0) size = 0;
    if (size == mFontSize) return;
    mFontSize = size;
    reparse();
}

void Text::setRichText(bool on) {
    if (on == mRichText) return;
    mRichText = on;
    reparse();
}

void Text::reparse() {
    if (mRichText) {
        mParser.parse(mText, mFontSize, mDisplayed, mRuns);
        return;
    }
    mDisplayed.assign(mText);
    // Without markup the whole string is one run.
    mRuns.clear();
    if (!mText.empty())
        mRuns.push_back(TextRun{0, static_cast<std::uint32_t>(mText.size()), mFontSize});
}

}  // namespace engine::ui
