// Rich-text markup: which tags apply, which are shown as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace fps::test {
namespace {

// A run written compactly: text, colour, flags "b", "i" or "bi", size.
struct R {
    // Tags that did not apply are part of this text, exactly as written.
    std::string text;
    Color color;
    // Searched letter by letter, so the order does not matter. A letter that is missing requires
    // the flag to be off.
    std::string flags;
    int size;
};

// One row of the parser table; the name labels the row in a failure message.
struct Case {
    const char* name;
    const char* markup;
    // The expected runs in reading order. Neighbouring text of the same style forms a single run.
    std::vector<R> runs;
};

// The colour of text outside colour tags when no base style is passed. The matching default size
// is 14.
const Color W = Color::white;

// A tag takes effect only if its name and value are valid and it is properly closed. Otherwise its
// characters join the surrounding text and start no new run.
TEST(RichText, ParsesTheTagsItKnowsAndShowsTheRestAsWritten) {
    const Color orange(1, 165 / 255.0f, 0, 1);
    const Color lime(0, 1, 0, 1);
    // When an outer tag closes, an inner one still open turns into text: "<b>a<i>b</b>" is one
    // bold run "a<i>b". A later "</i>" then has nothing to close and is text too. In the hex
    // colour the last byte is alpha, 80 hex or 128 of 255.
    const std::vector<Case> cases = {
        {"plain", "Contact!", {{"Contact!", W, "", 14}}},
        {"empty", "", {}},
        {"bold", "a<b>b</b>c", {{"a", W, "", 14}, {"b", W, "b", 14}, {"c", W, "", 14}}},
        {"nested bold italic size",
         "<b>x<i>y<size=30>z</size></i></b>",
         {{"x", W, "b", 14}, {"y", W, "bi", 14}, {"z", W, "bi", 30}}},
        {"colour by name", "<color=orange>Hot</color>", {{"Hot", orange, "", 14}}},
        {"colour name in any case, quoted", "<COLOR=\"Lime\">go</COLOR>", {{"go", lime, "", 14}}},
        {"colour by hex", "<color=#ff000080>half</color>", {{"half", Color(1, 0, 0, 128 / 255.0f), "", 14}}},
        {"nested colours restore the outer one",
         "<color=red>a<color=#0000ff>b</color>c</color>",
         {{"a", Color::red, "", 14}, {"b", Color::blue, "", 14}, {"c", Color::red, "", 14}}},
        {"unknown tag", "<u>x</u>", {{"<u>x</u>", W, "", 14}}},
        {"unknown colour", "<color=blurple>x</color>", {{"<color=blurple>x</color>", W, "", 14}}},
        {"bad size", "<size=-3>x</size><size=big>y</size>", {{"<size=-3>x</size><size=big>y</size>", W, "", 14}}},
        {"bold with a value", "<b=1>x</b>", {{"<b=1>x</b>", W, "", 14}}},
        {"never closed", "<b>open", {{"<b>open", W, "", 14}}},
        {"nothing to close", "done</i>", {{"done</i>", W, "", 14}}},
        {"closing the outer tag leaves the inner one as text",
         "<b>a<i>b</b>c",
         {{"a<i>b", W, "b", 14}, {"c", W, "", 14}}},
        {"crossed tags: the later close is text",
         "<b>a<i>b</b>c</i>",
         {{"a<i>b", W, "b", 14}, {"c</i>", W, "", 14}}},
        {"stray angle brackets", "1 < 2 > 0 <<b>x</b>",
         {{"1 < 2 > 0 <", W, "", 14}, {"x", W, "b", 14}}},
        {"log line", "<color=yellow>Warning:</color> low ammo",
         {{"Warning:", Color(1, 1, 0, 1), "", 14}, {" low ammo", W, "", 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextRun> got = ParseRichText(c.markup);
        // ASSERT, because the loop indexes both lists. It leaves the whole test, so the rows after
        // a mismatch are not checked.
        ASSERT_EQ(got.size(), c.runs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].text, c.runs[i].text);
            EXPECT_EQ(got[i].color, c.runs[i].color);
            EXPECT_EQ(got[i].bold, c.runs[i].flags.find('b') != std::string::npos);
            EXPECT_EQ(got[i].italic, c.runs[i].flags.find('i') != std::string::npos);
            EXPECT_EQ(got[i].size, c.runs[i].size);
        }
    }
}

// A tag overrides just its own property. Inside the size tag the size is 8, while italic still
// comes from the base style.
TEST(RichText, TheBaseStyleAppliesOutsideTheTags) {
    TextStyle base;
    base.color = Color::black;
    base.italic = true;
    base.size = 20;
    std::vector<TextRun> runs = ParseRichText("a<size=8>b</size>", base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, Color::black);
    EXPECT_TRUE(runs[0].italic);
    EXPECT_EQ(runs[0].size, 20);
    EXPECT_EQ(runs[1].size, 8);
    EXPECT_TRUE(runs[1].italic);
}

// Removes the tags that would apply and keeps the unknown <u> pair, in line with what
// ParseRichText shows as text.
TEST(RichText, StripKeepsWhatIsShown) {
    EXPECT_EQ(StripRichText("<b>12</b> / <color=red>20</color> <u>!</u>"), "12 / 20 <u>!</u>");
}

}  // namespace
}  // namespace fps::test
