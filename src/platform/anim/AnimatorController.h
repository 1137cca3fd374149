#pragma once
/// An animator controller: the parameters, states and transitions that an
/// animator runs. Plain data, shared read-only by every AnimatorRuntime that
/// plays it; built in code or loaded from JSON.
///
/// JSON layout (unknown fields are errors, so a typo never goes unnoticed):
/// {
///   "parameters": [ {"name": "AnimState", "type": "int", "default": 0},
///                   {"name": "Die", "type": "trigger"} ],          // int|float|bool|trigger
///   "defaultState": "Idle",                                        // optional, else the first state
///   "states": [ {"name": "Idle", "length": 1.2, "loop": true,      // length in seconds, > 0
///                "speed": 1, "tag": "Move"} ],                     // loop false, speed 1, tag "" by default
///   "transitions": [                                               // in priority order
///     {"from": "Idle", "to": "Walk", "duration": 0.2,              // "from": "any" = from any state
///      "conditions": [ {"parameter": "AnimState", "mode": "equals", "value": 1} ],
///      "exitTime": 0.9, "canInterrupt": false, "canTransitionToSelf": false} ]
/// }
/// Condition modes: "if" / "ifNot" (bool; "if" is the default and the only mode
/// for a trigger), "equals" / "notEquals" (int), "greater" / "less" (int, float).
/// A transition needs at least one condition or an exit time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    /// Default value; ints and bools are stored here too (a bool is 0 or 1).
    /// Triggers always start unset.
    float defaultValue = 0;
};

struct AnimState {
    std::string name;
    /// Seconds of one play-through at speed 1; greater than 0.
    float length = 1;
    /// Looping states keep counting normalized time past 1; others stop at 1.
    bool loop = false;
    /// Playback rate of this state, at least 0.
    float speed = 1;
    std::string tag;
};

enum class AnimConditionMode { If, IfNot, Equals, NotEquals, Greater, Less };

struct AnimCondition {
    /// Index into AnimatorController::parameters.
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::If;
    /// Compared with int and float parameters; a whole number for ints.
    float threshold = 0;
};

struct AnimTransition {
    /// Index of the source state, or kAnyState.
    int from = 0;
    int to = 0;
    /// All must hold. Triggers among them are consumed when the transition is taken.
    std::vector<AnimCondition> conditions;
    /// Normalized exit time, or negative for none. On a looping state an exit
    /// time below 1 is met each time a loop passes it (in that update only);
    /// otherwise it is met from that time on (a one-shot state meets any exit
    /// time of 1 or more when it ends).
    float exitTime = -1;
    /// Seconds of cross-fade from the source state, at least 0 (0 cuts).
    float duration = 0.25f;
    /// Whether this transition may be taken while another cross-fade runs.
    bool canInterrupt = false;
    /// Any-state transitions only: whether it may restart its own target state.
    bool canTransitionToSelf = false;

    bool hasExitTime() const { return exitTime >= 0; }
};

class AnimatorController;

/// What a load returns: a controller, or the reason there is none.
struct AnimatorControllerLoad {
    std::shared_ptr<const AnimatorController> controller;
    /// "<field path>: <problem>", e.g. "states[2].length: must be greater than 0".
    std::string error;

    bool ok() const { return controller != nullptr; }
};

class AnimatorController {
public:
    static constexpr int kAnyState = -1;

    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    /// Any-state transitions are tried before those of the current state;
    /// within each group the list order is the priority.
    std::vector<AnimTransition> transitions;
    int defaultState = 0;

    /// Index of the state or parameter of that name, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    /// Empty when the controller can be played, else "<field path>: <problem>".
    std::string Validate() const;

    /// Parses and validates. Never throws; an error is also logged.
    static AnimatorControllerLoad FromJson(std::string_view text);
    /// Reads a JSON file; a missing file is an error naming the path.
    static AnimatorControllerLoad FromFile(const std::string& path);

    /// Stable 32-bit hash of a state or tag name (FNV-1a), the same on every run.
    static int32_t StringToHash(std::string_view name);
};

}  // namespace fps
