#pragma once
/// Rich-text markup of labels: <b>, <i>, <size=n> and <color=name or #hex>,
/// each closed by its own </tag>, nested properly. Tag names are read in any
/// case; a colour is a name or hex form that Color::TryParseHtml accepts
/// (optionally in double quotes); a size is a positive whole number of points.
///
/// Anything else is text: unknown tags, tags with a bad value, closing tags
/// with nothing to close and opening tags that are never closed are shown as
/// written. A closing tag closes the nearest open tag of its name; tags opened
/// after that one and still open are shown as written.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace fps {

struct TextStyle {
    Color color = Color::white;
    bool bold = false;
    bool italic = false;
    /// Points.
    int size = 14;
};

/// A stretch of visible text with one style.
struct TextRun {
    std::string text;
    Color color = Color::white;
    bool bold = false;
    bool italic = false;
    int size = 14;
};

/// The visible text of `markup` as runs in reading order; neighbouring runs
/// always differ in style and no run is empty.
std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base = {});
/// The visible text without the tags that apply.
std::string StripRichText(std::string_view markup);

}  // namespace fps
