/*
 * Checks how an animation controller is built from JSON text, a file or plain code, and how a bad
 * one is refused. Loading turns the names in the JSON into indices of states and parameters, while
 * a controller built in code sets the indices itself and asks Validate about them. For the error
 * cases, small string helpers put one faulty piece into an otherwise valid document, and one
 * parameterised test compares the start of the message. A failed load both returns its error and
 * logs it once, so the log capture must exist before the load begins.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Debug.h"
#include "platform/anim/AnimFixture.h"

namespace fps {
namespace {

TEST(AnimatorControllerJson, LoadsTheCharacterController) {
    auto c = test::CharacterController();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->states.size(), 5u);
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->defaultState, 0);

    // States are looked up by name, so these checks do not depend on their order in the JSON.
    // FindState returns a signed index, hence the cast before it is used as a subscript.
    const AnimState& run = c->states[static_cast<size_t>(c->FindState("Run"))];
    EXPECT_TRUE(run.loop);
    EXPECT_FLOAT_EQ(run.length, 0.6f);
    EXPECT_FLOAT_EQ(run.speed, 1.5f);
    const AnimState& attack = c->states[static_cast<size_t>(c->FindState("Attack"))];
    EXPECT_FALSE(attack.loop);  // one-shot unless told otherwise
    EXPECT_EQ(attack.tag, "Melee");

    EXPECT_EQ(c->parameters[0].type, AnimParamType::Int);
    EXPECT_EQ(c->parameters[1].type, AnimParamType::Trigger);

    // The transition to Death comes first in the list and has a marker in place of a source index,
    // so kAnyState must not be used to index the states. It has no exit time, so its one trigger
    // condition alone decides when it fires.
    const AnimTransition& die = c->transitions[0];
    EXPECT_EQ(die.from, AnimatorController::kAnyState);
    EXPECT_EQ(die.to, c->FindState("Death"));
    EXPECT_TRUE(die.canInterrupt);
    EXPECT_FALSE(die.hasExitTime());
    ASSERT_EQ(die.conditions.size(), 1u);
    EXPECT_EQ(die.conditions[0].mode, AnimConditionMode::If);

    // The last transition needs both parts: 0.9 of the state must have played, and the int must
    // differ from 3. It may not cut into a running cross-fade, unlike the one to Death.
    const AnimTransition& leave = c->transitions.back();
    EXPECT_FLOAT_EQ(leave.exitTime, 0.9f);
    EXPECT_EQ(leave.conditions[0].mode, AnimConditionMode::NotEquals);
    EXPECT_FLOAT_EQ(leave.conditions[0].threshold, 3);
    EXPECT_FALSE(leave.canInterrupt);
}

// Leaves out the optional fields to pin down what the loader fills in: speed 1, an empty tag, a
// fade of 0.25, no conditions and a parameter default of 0. An exit time without any condition is
// enough for a valid transition.
TEST(AnimatorControllerJson, DefaultsAndDefaultState) {
    auto c = test::LoadOrFail(R"({
      "parameters": [{"name": "Aiming", "type": "bool", "default": true}, {"name": "Speed", "type": "float"}],
      "defaultState": "B",
      "states": [{"name": "A", "length": 2}, {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})");
    ASSERT_NE(c, nullptr);
    // The default state is stored as an index, so "B", the second state, becomes 1. Without the
    // field the first state would be used.
    EXPECT_EQ(c->defaultState, 1);
    // Defaults of all parameter types share one numeric field, in which true is stored as 1.
    EXPECT_FLOAT_EQ(c->parameters[0].defaultValue, 1);
    EXPECT_FLOAT_EQ(c->parameters[1].defaultValue, 0);
    EXPECT_FLOAT_EQ(c->states[0].speed, 1);
    EXPECT_EQ(c->states[0].tag, "");
    EXPECT_FLOAT_EQ(c->transitions[0].duration, 0.25f);
    EXPECT_TRUE(c->transitions[0].conditions.empty());
}

// One faulty document and the message it must give. The JSON is a std::string because most rows
// are put together by the helpers below, and the row has to own the result.
struct JsonErrorCase {
    const char* name;
    std::string json;
    const char* error;  // the start of the message: the field, then the problem
    friend void PrintTo(const JsonErrorCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the three JSON fragments into a document. The default states and parameters are valid, so
// a case that replaces only the transitions has no other error that could be reported first. The
// fragments are pasted in as they are, so each must be a complete JSON array, brackets included.
std::string Controller(const std::string& transitions, const std::string& states = R"([{"name": "Idle", "length": 1}, {"name": "Walk", "length": 1}])",
                       const std::string& params = R"([{"name": "AnimState", "type": "int"}, {"name": "Die", "type": "trigger"}, {"name": "Aiming", "type": "bool"}])") {
    return R"({"parameters": )" + params + R"(, "states": )" + states + R"(, "transitions": )" + transitions + "}";
}

// Gives an array with a single transition from Idle to Walk, so errors in it are reported under
// transitions[0]. The text follows a comma, so it must hold at least one field or the JSON would
// not parse.
std::string Transition(const std::string& fields) { return R"([{"from": "Idle", "to": "Walk", )" + fields + "}]"; }

// Puts the condition into the only transition, so its errors begin with
// transitions[0].conditions[0].
std::string Condition(const std::string& condition) {
    return Transition(R"("conditions": [)" + condition + "]");
}

class JsonErrors : public ::testing::TestWithParam<JsonErrorCase> {};

TEST_P(JsonErrors, NameTheFieldAndTheProblem) {
    const JsonErrorCase& c = GetParam();
    Debug::Capture log;
    AnimatorControllerLoad load = AnimatorController::FromJson(c.json);
    EXPECT_FALSE(load.ok());
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. It lets a row leave out the rest of a message, such as the parser's own words after
    // the line number or the list of allowed modes.
    EXPECT_EQ(load.error.rfind(c.error, 0), 0u) << "got: " << load.error;
    // Exactly one entry means that loading stops at, or at least reports, a single problem, and
    // that the problem is not logged again on the way out.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains(load.error));
}

// Positions in the messages count from 0, and a repeated name is reported at its second use: two
// states called Idle give states[1].name. The condition rows follow the parameter's type: an int
// needs a mode and a whole number, a bool takes no comparison, and a trigger takes neither a value
// nor ifNot.
INSTANTIATE_TEST_SUITE_P(
    All, JsonErrors,
    ::testing::Values(
        JsonErrorCase{"NotJson", "{\"states\": [", "json: parse error at line 1"},
        JsonErrorCase{"NotAnObject", "[1, 2]", "json: the document must be an object"},
        JsonErrorCase{"UnknownTopField", R"({"states": [{"name": "A", "length": 1}], "layers": []})",
                      "layers: unknown field"},
        JsonErrorCase{"NoStates", R"({"parameters": []})", "states: missing"},
        JsonErrorCase{"StatesNotArray", R"({"states": {}})", "states: must be an array"},
        JsonErrorCase{"EmptyStates", Controller("[]", "[]"), "states: needs at least one state"},
        JsonErrorCase{"StateWithoutLength", Controller("[]", R"([{"name": "Idle"}])"), "states[0].length: missing"},
        JsonErrorCase{"ZeroLength", Controller("[]", R"([{"name": "Idle", "length": 0}])"),
                      "states[0].length: must be greater than 0"},
        JsonErrorCase{"LengthAsText", Controller("[]", R"([{"name": "Idle", "length": "1"}])"),
                      "states[0].length: must be a number"},
        JsonErrorCase{"MisspeltField", Controller("[]", R"([{"name": "Idle", "lenght": 1}])"),
                      "states[0].lenght: unknown field"},
        JsonErrorCase{"LoopNotBool", Controller("[]", R"([{"name": "Idle", "length": 1, "loop": 1}])"),
                      "states[0].loop: must be true or false"},
        JsonErrorCase{"NegativeSpeed", Controller("[]", R"([{"name": "Idle", "length": 1, "speed": -1}])"),
                      "states[0].speed: must be at least 0"},
        JsonErrorCase{"DuplicateState",
                      Controller("[]", R"([{"name": "Idle", "length": 1}, {"name": "Idle", "length": 2}])"),
                      "states[1].name: 'Idle' is used twice"},
        JsonErrorCase{"ReservedStateName", Controller("[]", R"([{"name": "any", "length": 1}])"),
                      "states[0].name: 'any' is reserved"},
        JsonErrorCase{"UnknownDefaultState", R"({"states": [{"name": "A", "length": 1}], "defaultState": "B"})",
                      "defaultState: unknown state 'B'"},
        JsonErrorCase{"ParameterType", Controller("[]", R"([{"name": "Idle", "length": 1}])", R"([{"name": "S", "type": "integer"}])"),
                      "parameters[0].type: 'integer' is not one of int, float, bool, trigger"},
        JsonErrorCase{"FractionalIntDefault",
                      Controller("[]", R"([{"name": "Idle", "length": 1}])", R"([{"name": "S", "type": "int", "default": 1.5}])"),
                      "parameters[0].default: must be a whole number"},
        JsonErrorCase{"TriggerDefault",
                      Controller("[]", R"([{"name": "Idle", "length": 1}])", R"([{"name": "T", "type": "trigger", "default": true}])"),
                      "parameters[0].default: a trigger has no default"},
        JsonErrorCase{"DuplicateParameter",
                      Controller("[]", R"([{"name": "Idle", "length": 1}])",
                                 R"([{"name": "T", "type": "trigger"}, {"name": "T", "type": "bool"}])"),
                      "parameters[1].name: 'T' is used twice"},
        JsonErrorCase{"UnknownTarget", Controller(R"([{"from": "Idle", "to": "Jump", "exitTime": 1}])"),
                      "transitions[0].to: unknown state 'Jump'"},
        JsonErrorCase{"UnknownSource", Controller(R"([{"from": "Swim", "to": "Idle", "exitTime": 1}])"),
                      "transitions[0].from: unknown state 'Swim'"},
        JsonErrorCase{"MissingSource", Controller(R"([{"to": "Idle", "exitTime": 1}])"), "transitions[0].from: missing"},
        JsonErrorCase{"NeitherConditionNorExitTime", Controller(Transition(R"("duration": 0.1)")),
                      "transitions[0]: needs a condition or an exit time"},
        JsonErrorCase{"NegativeDuration", Controller(Transition(R"("exitTime": 1, "duration": -0.1)")),
                      "transitions[0].duration: must be at least 0"},
        JsonErrorCase{"NegativeExitTime", Controller(Transition(R"("exitTime": -1)")),
                      "transitions[0].exitTime: must be at least 0"},
        JsonErrorCase{"SelfTransitionOffAnyState", Controller(Transition(R"("exitTime": 1, "canTransitionToSelf": true)")),
                      "transitions[0].canTransitionToSelf: only any-state transitions use it"},
        JsonErrorCase{"UnknownParameter", Controller(Condition(R"({"parameter": "Speed", "mode": "greater", "value": 1})")),
                      "transitions[0].conditions[0].parameter: unknown parameter 'Speed'"},
        JsonErrorCase{"UnknownMode", Controller(Condition(R"({"parameter": "AnimState", "mode": "==", "value": 1})")),
                      "transitions[0].conditions[0].mode: '==' is not one of"},
        JsonErrorCase{"IntWithoutMode", Controller(Condition(R"({"parameter": "AnimState", "value": 1})")),
                      "transitions[0].conditions[0].mode: missing (needed for int parameters)"},
        JsonErrorCase{"ModeForAnotherType", Controller(Condition(R"({"parameter": "Aiming", "mode": "greater", "value": 1})")),
                      "transitions[0].conditions[0].mode: 'greater' does not apply to a bool parameter"},
        JsonErrorCase{"IfNotOnTrigger", Controller(Condition(R"({"parameter": "Die", "mode": "ifNot"})")),
                      "transitions[0].conditions[0].mode: 'ifNot' does not apply to a trigger parameter"},
        JsonErrorCase{"MissingValue", Controller(Condition(R"({"parameter": "AnimState", "mode": "equals"})")),
                      "transitions[0].conditions[0].value: missing"},
        JsonErrorCase{"FractionalIntValue",
                      Controller(Condition(R"({"parameter": "AnimState", "mode": "equals", "value": 1.5})")),
                      "transitions[0].conditions[0].value: must be a whole number"},
        JsonErrorCase{"ValueOnTrigger", Controller(Condition(R"({"parameter": "Die", "value": 1})")),
                      "transitions[0].conditions[0].value: not used by a trigger condition"},
        JsonErrorCase{"ConditionsNotArray", Controller(Transition(R"("conditions": {"parameter": "Die"})")),
                      "transitions[0].conditions: must be an array"}),
    [](const ::testing::TestParamInfo<JsonErrorCase>& info) { return std::string(info.param.name); });

// Each step repairs the last mistake before making a new one, so only one problem exists whenever
// Validate runs and the order of its checks does not matter. An empty string means the controller
// is valid.
TEST(AnimatorControllerValidate, NamesTheFieldOfACodeBuiltController) {
    AnimatorController c;
    c.parameters.push_back({"Die", AnimParamType::Trigger, 0});
    // The second value is the length, which must be above 0, and the third makes the state loop.
    c.states.push_back({"Idle", 1, true, 1, ""});
    EXPECT_EQ(c.Validate(), "");

    AnimTransition t;
    t.from = 0;
    t.to = 0;
    // Only one parameter exists, so index 3 points past the end of the list. In JSON the same
    // mistake would be an unknown name, but here only the index can be named.
    t.conditions.push_back({3, AnimConditionMode::If, 0});
    c.transitions.push_back(t);
    EXPECT_EQ(c.Validate(), "transitions[0].conditions[0].parameter: no parameter has index 3");

    c.transitions[0].conditions[0].parameter = 0;
    c.transitions[0].to = 4;
    EXPECT_EQ(c.Validate(), "transitions[0].to: no state has index 4");

    c.transitions[0].to = 0;
    // With a single state the only valid index is 0, so 1 tests the first value out of range.
    c.defaultState = 1;
    EXPECT_EQ(c.Validate(), "defaultState: no state has index 1");
}

TEST(AnimatorControllerFile, ReadsAFileAndNamesAMissingOne) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "anim_controller_test";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "character.json";
    {
        // The inner block closes the stream before the file is read. Without it the text could
        // still be sitting in the stream's buffer, and the loader would see an empty or partial
        // file.
        std::ofstream out(file);
        out << test::kCharacterController;
    }
    AnimatorControllerLoad load = AnimatorController::FromFile(file.string());
    EXPECT_TRUE(load.ok()) << load.error;
    // The whole folder is removed before the second half, which cleans up and also makes sure that
    // missing.json cannot exist there.
    std::filesystem::remove_all(dir);

    // The capture starts after the good load, so the single error counted below belongs to the
    // missing file.
    Debug::Capture log;
    std::string missing = (dir / "missing.json").string();
    AnimatorControllerLoad none = AnimatorController::FromFile(missing);
    EXPECT_FALSE(none.ok());
    // The message starts with the path exactly as it was passed in, where JSON errors start with a
    // field name.
    EXPECT_EQ(none.error, missing + ": cannot be read");
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

// The expected value has its top bit set, so as a signed number it is negative. Callers therefore
// cannot use a negative hash to mean "no state". A literal and a std::string must give the same
// hash, and upper and lower case differ.
TEST(AnimatorControllerHash, IsStableAndTellsNamesApart) {
    // FNV-1a, so a hash written down anywhere stays valid.
    EXPECT_EQ(AnimatorController::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_EQ(AnimatorController::StringToHash("Idle"), AnimatorController::StringToHash(std::string("Idle")));
    EXPECT_NE(AnimatorController::StringToHash("Idle"), AnimatorController::StringToHash("idle"));
}

}  // namespace
}  // namespace fps
