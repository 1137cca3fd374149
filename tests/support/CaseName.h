#pragma once
// Readable names for the cases of parameterised tests (GoogleTest takes
// letters, digits and underscores only).

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace fps::test {

/// `text` with '+' spelt out and everything but letters and digits left out;
/// "Empty" when nothing is left, "Num" before a leading digit.
inline std::string CaseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '+') {
            out += "Plus";
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    if (out.empty()) return "Empty";
    return std::isdigit(static_cast<unsigned char>(out[0])) ? "Num" + out : out;
}

/// A number as part of a name: 0.5 -> "0_5", -3 -> "m3", 1/60 -> "0_0167", infinity -> "Inf".
inline std::string CaseNumber(double v) {
    if (std::isinf(v)) return v > 0 ? "Inf" : "mInf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", std::fabs(v));
    std::string out = v < 0 ? "m" : "";
    for (const char* p = buf; *p; ++p) out += (*p == '.') ? '_' : (*p == '-' ? 'm' : *p);
    return out;
}

/// The name generator of cases that print themselves (a PrintTo beside
/// them): the printout, which --gtest_list_tests shows too, is the name.
struct PrintedCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return ::testing::PrintToString(info.param);
    }
};

}  // namespace fps::test
