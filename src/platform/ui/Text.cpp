/*
 * Converts the label's fields into styled runs afresh on each call, so edits to the text or style
 * need no refresh step here. visibleText() joins those same runs.
 */
#include "platform/ui/Text.h"

namespace fps {

std::vector<TextRun> Text::runs() const {
    TextStyle base;
    base.color = color;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    base.size = fontSize;
    // The label's own style is the base the tags build on.
    if (supportRichText) return ParseRichText(text, base);
    if (text.empty()) return {};
    return {TextRun{text, base.color, base.bold, base.italic, base.size}};
}

std::string Text::visibleText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

}  // namespace fps
