/*
 * Turns reward amounts into text through to_chars, which gives the shortest digits that read back
 * as the same double: 10 becomes "10", 0.1 becomes "0.1".
 */
#include "ads/AdmobSdk.h"

#include <charconv>
#include <cmath>

namespace fps {

std::string FormatAmount(double amount) {
    if (!std::isfinite(amount)) return amount != amount ? "NaN" : (amount > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string ToString(const AdmobReward& reward) { return FormatAmount(reward.Amount) + " " + reward.Type; }

}  // namespace fps
