/*
 * Keeps the one registered player beside a Ref to its component, so Current can return null once
 * that component is gone.
 */
#include "kit/NpcPlayer.h"

namespace fps {

namespace {

struct Registered {
    NpcPlayer* player = nullptr;
    Ref<Behaviour> component;
};

Registered& Slot() {
    static Registered slot;
    return slot;
}

}  // namespace

void NpcPlayer::Register(NpcPlayer* player) {
    Slot().player = player;
    Slot().component = player ? &player->playerComponent() : nullptr;
}

void NpcPlayer::Unregister(NpcPlayer* player) {
    // A player that was already replaced leaves its successor registered.
    if (Slot().player == player) Register(nullptr);
}

NpcPlayer* NpcPlayer::Current() {
    Registered& s = Slot();
    return s.player && s.component ? s.player : nullptr;
}

}  // namespace fps
