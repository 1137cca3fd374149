#pragma once
// Sound for a windowed run: the real OpenAL device when the machine has a
// sound card (or a sound server), else OpenAL's null device, said in one
// line. Headless runs keep the platform's default (no OpenAL at all).

#include <string>

namespace fps {

class Engine;

/// Chooses the output before the first sound plays; returns why the null
/// device was chosen, or nothing.
std::string PrepareSoundOutput();
/// Opens the engine's sound output, mutes it when asked and returns the one
/// line that says what plays the sound.
std::string StartSound(Engine& engine, bool mute, const std::string& why);

}  // namespace fps
