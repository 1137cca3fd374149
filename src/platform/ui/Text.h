#pragma once
/// A text label. `text` is kept verbatim, tags included; with
/// supportRichText the painter shows runs() (see RichText.h), else the text
/// as written. Labels over the 3D view stay readable with a dark outline:
/// `outline` draws one in outlineColor, outlineWidth pixels wide.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace fps {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    /// Points, > 0.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    /// Pixels.
    float outlineWidth = 1;

    /// The styled runs to paint; colours are the text colours before the
    /// canvas groups (multiply by paintColor().a for the alpha on screen).
    std::vector<TextRun> runs() const;
    /// What the label reads, without the tags that apply.
    std::string visibleText() const;
};

}  // namespace fps
