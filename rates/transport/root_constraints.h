// SPDX-License-Identifier: MIT
// What the root store says of some roots beyond trusting them: a date after
// which their server certificates are not trusted, or the names they may vouch for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/result.h"

namespace pelmora::rates::transport {

// A second of UTC, compared field by field: no time_t, so 32-bit hosts
// compare dates past 2038 alike.
struct UtcTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // clang-tidy 14 takes the 0 that the defaulted comparison is compared with for a null pointer.
    auto operator<=>(const UtcTime&) const = default;  // NOLINT(modernize-use-nullptr)
};

using Sha256 = std::array<std::uint8_t, 32>;

struct RootConstraint {
    enum class Kind { kDistrustAfter, kPermittedDns };

    Sha256 root{};  // of the root certificate's DER
    Kind kind = Kind::kDistrustAfter;
    UtcTime distrust_after;        // kDistrustAfter: the last notBefore of a leaf still trusted
    std::string permitted_suffix;  // kPermittedDns: what every name must end with
};

using RootConstraints = std::vector<RootConstraint>;

// The table's text, one constraint a line: "SHA256HEX distrust-after
// YYYY-MM-DDTHH:MM:SSZ" or "SHA256HEX permitted-dns SUFFIX", fields apart by
// one or more spaces, "#" to the end of a line a comment, blank lines
// ignored. A line of another form fails with "line N: " and what it lacks.
errors::Result<RootConstraints> ParseRootConstraints(std::string_view text);

// What of a chain that verification accepted the constraints look at.
struct VerifiedChain {
    Sha256 root{};
    std::string_view root_name;  // for messages
    UtcTime leaf_not_before;
    std::vector<std::string> leaf_dns_names;  // of its subjectAltName
    std::string_view host;                    // as requested, without a final dot
    bool host_is_ip = false;
};

// Why a constraint on the chain's root refuses the chain; nothing when none
// does (a root without constraints included).
std::optional<std::string> Refusal(const RootConstraints& constraints, const VerifiedChain& chain);

}  // namespace pelmora::rates::transport
