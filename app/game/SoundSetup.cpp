#include "SoundSetup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace fps {

namespace {

// Whether anything could play sound: a sound card, or a sound server's socket.
bool SoundOutputLikely() {
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::string PrepareSoundOutput() {
    AudioEngine::defaultSettings.headless = false;
    // Without a card OpenAL's ALSA backend fills the terminal with errors
    // before it gives up; asking for the null driver straight away avoids that.
    if (std::getenv("ALSOFT_DRIVERS") || SoundOutputLikely()) return {};
    setenv("ALSOFT_DRIVERS", "null", 0);
    return "no sound card found, so nothing is heard";
}

std::string StartSound(Engine& engine, bool mute, const std::string& why) {
    AudioSystem& audio = engine.Service<AudioEngine>().system();
    if (mute) audio.SetMuted(true);
    std::string line = "sound: " + audio.outputName();
    if (!why.empty()) line += " (" + why + ")";
    if (mute) line += ", muted";
    return line;
}

}  // namespace fps
