/*
 * Turns the lifecycle calls of an engine component into text that a test can compare. An override
 * writes its entry through Note and then runs its hook, where it has one and it is set, so calls
 * caused by a hook land after the entry that triggered them. The journal is borrowed and must
 * outlive the component, since OnDestroy still writes to it. Only filters a journal and keeps its
 * order.
 */
#pragma once
// A component that writes every lifecycle call it gets into a shared journal,
// as "<object>.<Call>".

#include <string>
#include <vector>

#include "platform/engine/Scene.h"

namespace fps::test {

using Journal = std::vector<std::string>;

class Recorder : public Behaviour {
public:
    explicit Recorder(Journal* j) : journal(j) {}
    Journal* journal;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onEnable, onDisable;

    void Note(const char* what) { journal->push_back(name() + "." + what); }

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override {
        Note("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override { Note("OnDestroy"); }
};

/// Keeps only the entries that name one of the calls in `calls`.
inline Journal Only(const Journal& j, std::initializer_list<const char*> calls) {
    Journal out;
    for (const auto& e : j) {
        for (const char* c : calls) {
            auto dot = e.rfind('.');
            // The whole part after the last dot must match, so asking for "Update" does not let
            // "A.LateUpdate" through.
            if (dot != std::string::npos && e.compare(dot + 1, std::string::npos, c) == 0) out.push_back(e);
        }
    }
    return out;
}

}  // namespace fps::test
