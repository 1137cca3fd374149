// The bindings file: defaults, rebinding, and problems reported by file and field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/input/InputBindings.h"
#include "platform/input/InputFixture.h"
#include "support/CaseName.h"

namespace fps {
namespace {

namespace N = InputNames;

// Follows bindings from built-in defaults through JSON text and back, and finally into the running
// input service. ParseInputBindings starts from the defaults and lays the file's values over them,
// so the tests look both at what a file changed and at what it left alone. Problems come back as
// text in the result next to bindings that can still be used. Input names are checked separately
// as a round trip between text and InputCode, since the JSON stores inputs by name.
TEST(InputBindingsTest, DefaultsCoverEveryControl) {
    InputBindings d = InputBindings::Defaults();
    for (const char* b : {N::kFire, N::kZoom, N::kUse, N::kJump, N::kCrouch, N::kProne, N::kSprint, N::kReload,
                          N::kToggleCamera, N::kBulletTime, N::kPause, N::kFullscreen}) {
        const ButtonBinding* bb = d.FindButton(b);
        // ASSERT rather than EXPECT: the next line dereferences the pointer, so a missing button
        // has to end the test here.
        ASSERT_NE(bb, nullptr) << b;
        EXPECT_FALSE(bb->inputs.empty()) << b;
    }
    // Index 0 is the first input listed for a button; further ones may follow it, so only the main
    // key is pinned here.
    EXPECT_EQ(d.FindButton(N::kUse)->inputs[0], InputCode::Of(Key::E));
    EXPECT_EQ(d.FindButton(N::kProne)->inputs[0], InputCode::Of(Key::Z));
    EXPECT_EQ(d.FindButton(N::kToggleCamera)->inputs[0], InputCode::Of(Key::V));
    EXPECT_EQ(d.FindButton(N::kBulletTime)->inputs[0], InputCode::Of(Key::T));
    ASSERT_NE(d.FindAxis(N::kHorizontal), nullptr);
    EXPECT_EQ(d.FindAxis(N::kVertical)->positive[0], Key::W);
}

// One name and what parsing it should give. The code is compared only when ok is true, so rejected
// names leave it empty.
struct NameCase {
    const char* text;
    bool ok;
    InputCode code;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.text; }
};

class InputNamesParse : public ::testing::TestWithParam<NameCase> {};

TEST_P(InputNamesParse, NamesReadBackAsCodes) {
    const NameCase& c = GetParam();
    InputCode code;
    ASSERT_EQ(InputCodeFromName(c.text, code), c.ok) << c.text;
    // A rejected name has no code to compare or to print back.
    if (!c.ok) return;
    EXPECT_EQ(code, c.code);
    InputCode again;
    // The code is printed and parsed again, and codes are compared rather than text, because the
    // printed name need not match the spelling given: "space" is accepted in lower case.
    ASSERT_TRUE(InputCodeFromName(InputCodeName(code), again)) << InputCodeName(code);
    EXPECT_EQ(again, code);
}

// Modifiers combine as bits, so "Ctrl+Shift+S" is S with kModCtrl | kModShift, while an unknown
// modifier such as "Hyper" rejects the whole name. Test names may hold only letters, digits and
// underscores, so texts like "+" go through CaseName first.
INSTANTIATE_TEST_SUITE_P(Cases, InputNamesParse,
                         ::testing::Values(NameCase{"W", true, InputCode::Of(Key::W)},
                                           NameCase{"space", true, InputCode::Of(Key::Space)},
                                           NameCase{"F11", true, InputCode::Of(Key::F11)},
                                           NameCase{"7", true, InputCode::Of(Key::Num7)},
                                           NameCase{"Alt+Return", true, InputCode::Of(Key::Return, kModAlt)},
                                           NameCase{"Ctrl+Shift+S", true, InputCode::Of(Key::S, kModCtrl | kModShift)},
                                           NameCase{"Mouse Right", true, InputCode::Of(MouseButton::Right)},
                                           NameCase{"Gamepad RightTrigger", true,
                                                    InputCode::Of(GamepadButton::RightTrigger)},
                                           NameCase{"Hyper+A", false, {}}, NameCase{"Banana", false, {}},
                                           NameCase{"", false, {}}, NameCase{"+", false, {}}),
                         [](const auto& info) { return test::CaseName(info.param.text); });

TEST(InputBindingsTest, AFileRebindsWhatItNamesAndKeepsTheRest) {
    const char* text = R"({
      "format": 1,
      "buttons": { "Jump": ["F", "Gamepad A"], "Parachute": ["G"] },
      "axes": { "Vertical": { "positive": ["I"], "negative": ["K"] } },
      "mouseSensitivity": 0.25
    })";
    // The text is parsed from memory; the second argument is the file name that problem messages
    // begin with.
    InputBindingsLoad l = ParseInputBindings(text, "input.json");
    // The streamed message is evaluated only when the check fails, so problems[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(l.ok()) << l.problems[0];
    EXPECT_EQ(l.bindings.FindButton(N::kJump)->inputs[0], InputCode::Of(Key::F));
    EXPECT_EQ(l.bindings.FindButton("Parachute")->inputs[0], InputCode::Of(Key::G)) << "new buttons are allowed";
    EXPECT_EQ(l.bindings.FindButton(N::kFire)->inputs[0], InputCode::Of(MouseButton::Left)) << "untouched";
    EXPECT_EQ(l.bindings.FindAxis(N::kVertical)->positive[0], Key::I);
    EXPECT_EQ(l.bindings.FindAxis(N::kVertical)->gamepad, GamepadAxis::LeftY) << "unnamed parts keep their defaults";
    EXPECT_FLOAT_EQ(l.bindings.mouseSensitivity, 0.25f);
}

// One faulty file. The problem is the complete message, in the form file, field path, complaint,
// and has to match to the letter.
struct ProblemCase {
    const char* name;
    const char* json;
    const char* problem;
    friend void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }
};

class BadBindings : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(BadBindings, NameTheFileTheFieldAndTheProblemAndKeepDefaults) {
    const ProblemCase& c = GetParam();
    InputBindingsLoad l = ParseInputBindings(c.json, "data/input.json");
    // Stops here when nothing was reported, since problems[0] would then read past the end of an
    // empty list.
    ASSERT_FALSE(l.ok());
    EXPECT_EQ(l.problems[0], c.problem);
    // Holds for the rows that break Jump itself too: an unusable entry leaves Space in place
    // instead of an empty list.
    EXPECT_EQ(l.bindings.FindButton(N::kJump)->inputs[0], InputCode::Of(Key::Space));
}

// List positions in a field path count from 0, hence buttons.Jump[0] for the first input. The dead
// zone of 2 lies above the upper limit of 0.9, and the message prints both limits with six
// decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBindings,
    ::testing::Values(
        ProblemCase{"not_json", "{ nope", "data/input.json: (file): not valid JSON"},
        ProblemCase{"wrong_format", R"({"format": 2})", "data/input.json: format: expected 1"},
        ProblemCase{"unknown_key", R"({"format": 1, "buttons": {"Jump": ["Spacebar"]}})",
                    "data/input.json: buttons.Jump[0]: unknown input \"Spacebar\""},
        ProblemCase{"not_a_list", R"({"format": 1, "buttons": {"Jump": "Space"}})",
                    "data/input.json: buttons.Jump: expected a list of input names"},
        ProblemCase{"mouse_on_an_axis", R"({"format": 1, "axes": {"Vertical": {"positive": ["Mouse Left"]}}})",
                    "data/input.json: axes.Vertical.positive[0]: axes take plain keys only"},
        ProblemCase{"bad_pad_axis", R"({"format": 1, "buttons": {"Jump": ["Space"]}, "axes": {"Vertical": {"gamepad": "Tilt"}}})",
                    "data/input.json: axes.Vertical.gamepad: expected LeftX, LeftY, RightX, RightY, LeftTrigger or RightTrigger"},
        ProblemCase{"bad_number", R"({"format": 1, "deadZone": 2})",
                    "data/input.json: deadZone: expected a number from 0.000000 to 0.900000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputBindingsTest, SavedJsonReadsBackTheSame) {
    InputBindings b = InputBindings::Defaults();
    // One input with a modifier and one from the gamepad, so both kinds of name have to survive
    // being written and parsed.
    b.SetButton(N::kJump, {InputCode::Of(Key::Space, kModShift), InputCode::Of(GamepadButton::DPadUp)});
    b.deadZone = 0.3f;
    InputBindingsLoad l = ParseInputBindings(b.ToJson(), "x");
    ASSERT_TRUE(l.ok()) << l.problems[0];
    EXPECT_EQ(l.bindings.FindButton(N::kJump)->inputs, b.FindButton(N::kJump)->inputs);
    // An equal count shows that saving neither dropped a button nor added one.
    EXPECT_EQ(l.bindings.buttons.size(), b.buttons.size());
    EXPECT_FLOAT_EQ(l.bindings.deadZone, 0.3f);
    EXPECT_EQ(l.bindings.FindAxis(N::kVertical)->invertGamepad, true);
}

TEST(InputBindingsTest, AMissingFileIsTheDefaultsWithoutComplaint) {
    // An absent file counts as ok(), unlike a file that is present but malformed, which reports a
    // problem.
    InputBindingsLoad l = LoadInputBindings("/nonexistent/folder/input.json");
    EXPECT_TRUE(l.ok());
    EXPECT_NE(l.bindings.FindButton(N::kFire), nullptr);
}

class ReboundInput : public test::InputFixture {};

TEST_F(ReboundInput, TheServicePlaysByTheNewBindings) {
    InputBindings b = InputBindings::Defaults();
    b.SetButton(N::kJump, {InputCode::Of(Key::F)});
    input->SetBindings(b);
    // Key before :: can only name the enum, because that lookup skips functions; the call itself
    // is the fixture's helper, which sends the event and runs one frame.
    Key(Key::Space, true);
    // Space was the default for Jump, so the new list replaces the old one instead of adding to
    // it.
    EXPECT_FALSE(input->GetButton(N::kJump));
    Key(Key::F, true);
    EXPECT_TRUE(input->GetButtonDown(N::kJump));
}

}  // namespace
}  // namespace fps
