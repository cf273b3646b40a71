// SPDX-License-Identifier: MIT
// What the root store says of some roots beyond trusting them: a date after
// which their server certificates are not trusted, or the names they may vouch for.
#include "rates/transport/root_constraints.h"

#include <algorithm>
#include <cstdio>

#include "text/ascii.h"
#include "text/concat.h"
#include "text/quote.h"

namespace pelmora::rates::transport {
namespace {

// Turns the constraint table's text into a list of rules and, in a separate step, tests a verified
// chain against that list. ParseRootConstraints cuts the text into lines and fields and hands the
// digest and the time to strict readers that give nothing on a mismatch, so one bad line fails the
// whole table. Refusal walks the list in table order, picks the rules whose digest equals the
// chain's root and returns the message of the first one broken. The list is all that links the two
// steps; no state is kept between calls.
constexpr std::string_view kDistrustAfter = "distrust-after";
constexpr std::string_view kPermittedDns = "permitted-dns";
constexpr std::string_view kForm =
    "expected \"SHA256HEX distrust-after YYYY-MM-DDTHH:MM:SSZ\" or \"SHA256HEX permitted-dns SUFFIX\"";

// Splits at spaces only, so a tab stays inside its field. The views point into the text of `line`
// and must not outlive it. An empty or all-space line gives no fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(' ', pos);
        if (pos == std::string_view::npos) return fields;
        // For the last field find gives npos, which min turns into the line's end.
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hex digits make a byte, the high one first: "4c" is 4 * 16 + 12 = 76. The length check comes
// first and keeps both indexes in range.
std::optional<Sha256> ParseSha256(std::string_view hex) {
    Sha256 digest{};
    if (hex.size() != 2 * digest.size()) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

// `digits` decimal digits at `pos`, within [low, high].
std::optional<int> Number(std::string_view text, std::size_t pos, std::size_t digits, int low, int high) {
    // No bounds check here: the caller must know that `text` reaches pos + digits. A sign or a
    // space is refused like any other non-digit.
    int value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

// `month` must already be 1 to 12, since it indexes the table. 2000 and 2024 are leap years, 1900
// is not.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// YYYY-MM-DDTHH:MM:SSZ, a real second of UTC (no leap second).
std::optional<UtcTime> ParseUtcTime(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    // The exact length is what makes the fixed offsets passed to Number valid.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        // A '0' in the shape lets any character through, and Number checks it later; separators, T
        // and Z must match exactly.
        if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
    }
    const auto year = Number(text, 0, 4, 1, 9999);
    const auto month = Number(text, 5, 2, 1, 12);
    const auto hour = Number(text, 11, 2, 0, 23);
    const auto minute = Number(text, 14, 2, 0, 59);
    const auto second = Number(text, 17, 2, 0, 59);
    if (!year || !month || !hour || !minute || !second) return std::nullopt;
    // Read last, because its upper bound needs a valid year and month. For 2023-02 the bound is
    // 28, so day 29 fails.
    const auto day = Number(text, 8, 2, 1, DaysInMonth(*year, *month));
    if (!day) return std::nullopt;
    return UtcTime{*year, *month, *day, *hour, *minute, *second};
}

// Drops the time of day, so a leaf that starts later on the distrust day itself gives a message
// with the same date twice.
std::string Date(const UtcTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
    return text;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    // The size test must come first, or the subtraction below would wrap around.
    return name.size() >= suffix.size() &&
           text::EqualsIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix);
}

// The order of the tests decides which cause is reported. Every DNS name of the leaf must fit, so
// one name outside refuses the chain even when the requested host is permitted.
std::optional<std::string> NameRefusal(const RootConstraint& constraint, const VerifiedChain& chain) {
    std::string_view what;
    std::string name;  // the leaf's name that is outside, escaped
    if (chain.host_is_ip) {
        what = "IP address";
    } else if (!EndsWithIgnoringCase(chain.host, constraint.permitted_suffix)) {
        what = "host name";
    } else if (chain.leaf_dns_names.empty()) {
        what = "certificate without a DNS name";
    } else {
        const auto outside = std::ranges::find_if(chain.leaf_dns_names, [&](const std::string& dns) {
            return !EndsWithIgnoringCase(dns, constraint.permitted_suffix);
        });
        if (outside == chain.leaf_dns_names.end()) return std::nullopt;
        what = "certificate name ";
        name = text::EscapeUnprintable(*outside);
    }
    return text::Concat({what, name, " not permitted under root ", text::EscapeUnprintable(chain.root_name),
                         " (only names ending in ", text::EscapeUnprintable(constraint.permitted_suffix), ")"});
}

}  // namespace

errors::Result<RootConstraints> ParseRootConstraints(std::string_view text) {
    RootConstraints constraints;
    std::size_t number = 0;
    // A last line without a newline leaves `pos` one past the size, which ends the loop as well.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the text.
        ++number;
        // Left in place, the CR would become part of the last field, as Fields splits at spaces
        // only.
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = line.substr(0, std::min(line.find('#'), line.size()));
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.empty()) continue;
        const auto fail = [&] { return errors::Error{text::Concat({"line ", std::to_string(number), ": ", kForm})}; };
        if (fields.size() != 3) return fail();
        RootConstraint constraint;
        const std::optional<Sha256> root = ParseSha256(fields[0]);
        if (!root) return fail();
        constraint.root = *root;
        if (fields[1] == kDistrustAfter) {
            const std::optional<UtcTime> time = ParseUtcTime(fields[2]);
            if (!time) return fail();
            constraint.kind = RootConstraint::Kind::kDistrustAfter;
            constraint.distrust_after = *time;
        } else if (fields[1] == kPermittedDns) {
            constraint.kind = RootConstraint::Kind::kPermittedDns;
            // Copied into the constraint's own string, so the table's text need not outlive the
            // result.
            constraint.permitted_suffix = fields[2];
        } else {
            return fail();
        }
        constraints.push_back(std::move(constraint));
    }
    return constraints;
}

std::optional<std::string> Refusal(const RootConstraints& constraints, const VerifiedChain& chain) {
    // A root may have several rules. One that passes only leaves the switch, and the walk goes on,
    // so all of them must pass.
    for (const RootConstraint& constraint : constraints) {
        if (constraint.root != chain.root) continue;
        switch (constraint.kind) {
            case RootConstraint::Kind::kDistrustAfter:
                // Strictly later: with a limit of 2024-11-30T23:59:59Z a leaf from that very
                // second passes, one from 2024-12-01T00:00:00Z does not.
                if (chain.leaf_not_before > constraint.distrust_after) {
                    return text::Concat({"certificate for ", text::EscapeUnprintable(chain.host), " issued ",
                                         Date(chain.leaf_not_before), " after its root ",
                                         text::EscapeUnprintable(chain.root_name), " was distrusted (",
                                         Date(constraint.distrust_after), ")"});
                }
                break;
            case RootConstraint::Kind::kPermittedDns:
                if (std::optional<std::string> refusal = NameRefusal(constraint, chain)) return refusal;
                break;
        }
    }
    return std::nullopt;
}

}  // namespace pelmora::rates::transport
