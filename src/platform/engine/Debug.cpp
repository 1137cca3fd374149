/*
 * Sends each log message to stderr and to every live Capture. One mutex guards the echo switches,
 * the list of captures and the entries inside them, so writing, reading and unregistering cannot
 * overlap.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace fps {

namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    bool echoPlain = true;
    std::vector<Debug::Capture*> captures;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // echoPlain mutes plain messages only; warnings and errors depend on echo alone.
    if (s.echo && (type != LogType::Log || s.echoPlain)) {
        const char* prefix = type == LogType::Error ? "error: " : (type == LogType::Warning ? "warning: " : "");
        // The precision bounds the print because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    // Runs whatever the echo switches say, so a muted message is still captured.
    for (Capture* c : s.captures) c->entries_.push_back({type, std::string(message)});
}

void Debug::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Debug::SetEchoPlain(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoPlain = echo;
}

Debug::Capture::Capture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Debug::Capture::~Capture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Unregisters under the lock before entries_ is destroyed, so Write cannot append to a dead
    // capture.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogEntry> Debug::Capture::entries() const {
    std::lock_guard lock(State().mutex);
    // Returns a copy made under the lock; later messages do not change it.
    return entries_;
}

// Counts entries, not occurrences: a message holding the text twice adds 1, and an empty text
// matches every entry.
int Debug::Capture::Count(std::string_view text) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

int Debug::Capture::Count(LogType type) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.type == type; }));
}

void Debug::Capture::Clear() {
    std::lock_guard lock(State().mutex);
    entries_.clear();
}

}  // namespace fps
