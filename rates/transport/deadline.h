// SPDX-License-Identifier: MIT
// The one deadline of a request: when it passes, and how a failure names it.
// Checked by the client between requests and wherever large work happens.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace pelmora::rates::transport {

struct Deadline {
    using Clock = std::chrono::steady_clock;

    Clock::time_point at;
    std::chrono::seconds span;  // from the start of the request

    static Deadline After(std::chrono::seconds span) { return {Clock::now() + span, span}; }

    bool Passed() const { return Clock::now() >= at; }
    std::chrono::milliseconds Left() const { return std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()); }
    // "deadline of <span> s exceeded <when>".
    std::string Exceeded(std::string_view when) const {
        return "deadline of " + std::to_string(span.count()) + " s exceeded " + std::string(when);
    }
};

}  // namespace pelmora::rates::transport
