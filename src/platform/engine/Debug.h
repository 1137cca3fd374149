#pragma once
/// The debug log. Messages are kept verbatim (rich-text colour tags included)
/// and written to stderr; tests capture them with Debug::Capture. Safe to call
/// from any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

enum class LogType { Log, Warning, Error };

struct LogEntry {
    LogType type;
    std::string message;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Whether messages also go to stderr (on by default; tests may silence it).
    static void SetEcho(bool echo);
    /// Whether plain messages (LogType::Log, the game's chatter) go to stderr
    /// with the warnings and errors (on by default; the game's executable
    /// keeps them for --verbose). Captures see them either way.
    static void SetEchoPlain(bool echo);

    /// Collects every message written while it lives. Captures nest: each live
    /// capture sees every message.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogEntry> entries() const;
        /// Number of entries whose message contains `text`.
        int Count(std::string_view text) const;
        int Count(LogType type) const;
        bool Contains(std::string_view text) const { return Count(text) > 0; }
        void Clear();

    private:
        friend class Debug;
        std::vector<LogEntry> entries_;
    };
};

}  // namespace fps
