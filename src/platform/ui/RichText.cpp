/*
 * Turns marked-up text into styled runs in three passes. Tokenize collects the well-formed tags
 * with their offsets, Match pairs opening with closing tags, and ParseRichText walks the pairs
 * with a stack of styles, copying the text between them. A tag that fails at either of the first
 * two passes is not cut out, so it reaches the output as ordinary text.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstddef>

namespace fps {
namespace {

enum class TagName { Bold, Italic, Color, Size };

// The color and size fields carry meaning just for opening tags of that name; offsets refer to the
// markup given to Tokenize.
struct Token {
    size_t begin = 0;  // offset of '<'
    size_t end = 0;    // one past '>'
    TagName name = TagName::Bold;
    bool closing = false;
    Color color;
    int size = 0;
    int partner = -1;  // index of the matching token; -1 = shown as written
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because tolower is undefined for negative char values, which non-ASCII
        // bytes can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool ParseName(std::string_view s, TagName& out) {
    if (EqualsNoCase(s, "b")) out = TagName::Bold;
    else if (EqualsNoCase(s, "i")) out = TagName::Italic;
    else if (EqualsNoCase(s, "color")) out = TagName::Color;
    else if (EqualsNoCase(s, "size")) out = TagName::Size;
    else return false;
    return true;
}

bool ParseSize(std::string_view v, int& out) {
    // Four digits at most keeps n within 9999, so the sum below cannot overflow. Leading zeros
    // pass (\"0012\" gives 12), while \"0\" is refused further down.
    if (v.empty() || v.size() > 4) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n <= 0) return false;
    out = n;
    return true;
}

// Reads the tag whose body (between '<' and '>') is `body`; false when it is not one we apply.
bool ParseTag(std::string_view body, Token& t) {
    if (body.empty()) return false;
    if (body[0] == '/') {
        TagName n;
        // The whole rest must be a name, so \"/color=red\" is not a closing tag.
        if (!ParseName(body.substr(1), n)) return false;
        t.closing = true;
        t.name = n;
        return true;
    }
    size_t eq = body.find('=');
    // Without '=' eq is npos and substr takes the whole body as the name.
    std::string_view name = body.substr(0, eq);
    TagName n;
    if (!ParseName(name, n)) return false;
    t.name = n;
    bool hasValue = eq != std::string_view::npos;
    if (n == TagName::Bold || n == TagName::Italic) return !hasValue;
    if (!hasValue) return false;
    std::string_view value = body.substr(eq + 1);
    // Strips one pair of quotes. The length check keeps a lone quote from counting as both the
    // front and the back.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (n == TagName::Color) return Color::TryParseHtml(value, t.color);
    return ParseSize(value, t.size);
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t pos = 0;
    while ((pos = s.find('<', pos)) != std::string_view::npos) {
        size_t close = s.find('>', pos + 1);
        // With no '>' left, no later '<' can form a tag either.
        if (close == std::string_view::npos) break;
        // A '<' inside the candidate starts a new candidate: "a<<b>" reads "<b>".
        size_t inner = s.find('<', pos + 1);
        if (inner != std::string_view::npos && inner < close) {
            pos = inner;
            continue;
        }
        Token t;
        t.begin = pos;
        t.end = close + 1;
        if (ParseTag(s.substr(pos + 1, close - pos - 1), t)) tokens.push_back(t);
        pos = close + 1;
    }
    return tokens;
}

void Match(std::vector<Token>& tokens) {
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        Token& t = tokens[static_cast<size_t>(i)];
        if (!t.closing) {
            open.push_back(i);
            continue;
        }
        // Searches from the innermost open tag outward. In \"<b><i>x</b>\" the closing tag passes
        // over <i>, pairs with <b> and empties the list, so a later </i> finds no partner. Pairs
        // therefore nest and never cross.
        for (size_t k = open.size(); k-- > 0;) {
            Token& o = tokens[static_cast<size_t>(open[k])];
            if (o.name != t.name) continue;
            o.partner = i;
            t.partner = open[k];
            open.resize(k);  // tags opened inside and left open stay as text
            break;
        }
    }
}

bool SameStyle(const TextRun& r, const TextStyle& s) {
    return r.color == s.color && r.bold == s.bold && r.italic == s.italic && r.size == s.size;
}

void Append(std::vector<TextRun>& runs, const TextStyle& style, std::string_view text) {
    // Adjacent tags leave empty stretches between them; dropping those and merging equal styles
    // makes \"a<b></b>c\" a single run \"ac\".
    if (text.empty()) return;
    if (!runs.empty() && SameStyle(runs.back(), style)) {
        runs.back().text.append(text);
        return;
    }
    TextRun r;
    r.text.assign(text);
    r.color = style.color;
    r.bold = style.bold;
    r.italic = style.italic;
    r.size = style.size;
    runs.push_back(std::move(r));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base) {
    std::vector<Token> tokens = Tokenize(markup);
    Match(tokens);
    std::vector<TextRun> runs;
    std::vector<TextStyle> styles{base};
    size_t pos = 0;
    for (const Token& t : tokens) {
        // Leaving pos alone keeps this tag inside the next stretch that is copied.
        if (t.partner < 0) continue;  // stays in the text
        Append(runs, styles.back(), markup.substr(pos, t.begin - pos));
        pos = t.end;
        if (t.closing) {
            // Cannot remove the base style: an applied closing tag has a partner earlier in the
            // list that pushed an entry.
            styles.pop_back();
            continue;
        }
        // Starts from the enclosing style, so a tag changes one attribute and inherits the rest.
        TextStyle next = styles.back();
        switch (t.name) {
            case TagName::Bold: next.bold = true; break;
            case TagName::Italic: next.italic = true; break;
            case TagName::Color: next.color = t.color; break;
            case TagName::Size: next.size = t.size; break;
        }
        styles.push_back(next);
    }
    // Text after the last applied tag, or the entire markup when none applied. The stack is back
    // to the base style by now.
    Append(runs, styles.back(), markup.substr(pos));
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    for (const TextRun& r : ParseRichText(markup)) out += r.text;
    return out;
}

}  // namespace fps
