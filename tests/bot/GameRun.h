#pragma once
// Runs the game executable in a process of its own, as a player would from a
// terminal, and keeps what it printed and its exit code.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace fps::test {

struct GameRun {
    std::string output;
    int exitCode = -1;
};

/// `game --headless <args>`; stdout only, or stdout and stderr together.
/// `env` goes in front of the command ("NAME=value ...").
inline GameRun RunGame(const std::string& args, bool withStderr = false, const std::string& env = {}) {
    GameRun run;
    const std::string command =
        env + (env.empty() ? "" : " ") + std::string(FPS_GAME_EXE) + " --headless " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace fps::test
