/*
 * Keeps one pending message in a function-local static; Take swaps in an empty string, so each
 * message is read once.
 */
#include "core/MatchRefusal.h"

#include <utility>

namespace fps {

std::string& MatchRefusal::Message() {
    static std::string message;
    return message;
}

void MatchRefusal::Set(std::string message) { Message() = std::move(message); }

std::string MatchRefusal::Take() { return std::exchange(Message(), std::string()); }

}  // namespace fps
