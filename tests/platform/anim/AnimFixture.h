/*
 * Supplies animator tests with a ready controller and a way to move time forward. The controller
 * is written as JSON text, parsed by the loader with any error reported as a test failure, and
 * then shared read-only by later callers. A test gives it to a runtime, sets parameters and
 * advances the clock in equal steps, so the results do not depend on real time.
 */
#pragma once
// The character controller the animator tests play: idle, walk, run and attack
// chosen by the int "AnimState" (0..3), death by the trigger "Die" from any state.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorRuntime.h"

namespace fps::test {

// Attack has no direct way to Walk or Run: it leaves for Idle once AnimState is no longer 3, and
// Idle then picks the next state. Death has no transition of its own leading out. The text is a
// raw string parsed as JSON, so notes cannot be placed inside it.
inline constexpr const char* kCharacterController = R"({
  "parameters": [
    {"name": "AnimState", "type": "int", "default": 0},
    {"name": "Die", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle",   "length": 1.0, "loop": true},
    {"name": "Walk",   "length": 0.8, "loop": true},
    {"name": "Run",    "length": 0.6, "loop": true, "speed": 1.5},
    {"name": "Attack", "length": 0.5, "tag": "Melee"},
    {"name": "Death",  "length": 1.2}
  ],
  "transitions": [
    {"from": "any",    "to": "Death",  "conditions": [{"parameter": "Die"}], "duration": 0.1, "canInterrupt": true},
    {"from": "Idle",   "to": "Walk",   "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 1}], "duration": 0.2},
    {"from": "Idle",   "to": "Run",    "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 2}], "duration": 0.2},
    {"from": "Idle",   "to": "Attack", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 3}], "duration": 0.1},
    {"from": "Walk",   "to": "Idle",   "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 0}], "duration": 0.2},
    {"from": "Walk",   "to": "Run",    "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 2}], "duration": 0.2},
    {"from": "Walk",   "to": "Attack", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 3}], "duration": 0.1},
    {"from": "Run",    "to": "Idle",   "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 0}], "duration": 0.2},
    {"from": "Run",    "to": "Walk",   "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 1}], "duration": 0.2},
    {"from": "Run",    "to": "Attack", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 3}], "duration": 0.1},
    {"from": "Attack", "to": "Idle",   "conditions": [{"parameter": "AnimState", "mode": "notEquals", "value": 3}],
     "exitTime": 0.9, "duration": 0.2}
  ]
})";

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed load the controller is therefore still returned as the loader left it.
inline std::shared_ptr<const AnimatorController> LoadOrFail(const char* json) {
    AnimatorControllerLoad load = AnimatorController::FromJson(json);
    EXPECT_TRUE(load.ok()) << load.error;
    return load.controller;
}

inline std::shared_ptr<const AnimatorController> CharacterController() {
    // Parsed on the first call only; every later call gets the same object, which is const because
    // tests share it.
    static std::shared_ptr<const AnimatorController> c = LoadOrFail(kCharacterController);
    return c;
}

// Steps the animator with a fixed clock.
inline void Advance(AnimatorRuntime& a, float seconds, float step = 0.05f) {
    // Adding 0.5 rounds to the nearest whole step, since a float quotient just under 4 would
    // otherwise be cut to 3. A time of 0.12 with steps of 0.05 gives 2.4 and runs two updates, or
    // 0.1 seconds.
    int steps = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < steps; ++i) a.Update(step);
}

}  // namespace fps::test
