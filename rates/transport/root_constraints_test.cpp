// SPDX-License-Identifier: MIT
// The constraint table's form, line by line, and the rules on a verified
// chain: the leaf's start against a distrust date, names against a suffix.
#include "rates/transport/root_constraints.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::rates::transport {
namespace {

// Checks the table parser and the chain rules, the second through the first: the rules used
// against chains are parsed from text, not built by hand. The chains are plain structs, so no
// certificate or handshake is needed. Digest gets a root's bytes by way of the parser, and Chain
// gives a chain under the first root, whose fields single cases then change. Most refusals are
// compared as whole messages, so a change of wording in the code has to be made here too.
constexpr std::string_view kRootA = "73c176434f1bc6d5adf45b0e76e727287c8de57616c1e6e6141a2b2cbc7d8e4c";
constexpr std::string_view kRootB = "46edc3689046d53a453fb3104ab80dcaec658b2660ea1629dd7e867990648716";

// Wraps the digits in a line with a throwaway suffix, because the hex reader is local to its
// source file. `hex` must be a digest the parser accepts.
Sha256 Digest(std::string_view hex) {
    const errors::Result<RootConstraints> parsed = ParseRootConstraints(std::string(hex) + " permitted-dns x");
    return parsed.value().at(0).root;
}

TEST(ParseRootConstraintsTest, ReadsBothKindsBetweenCommentsAndBlankLines) {
    const std::string table = "# a comment\n\n   \n" + std::string(kRootA) +
                              "  distrust-after   2024-11-30T23:59:59Z  # Some Root (source)\n" + std::string(kRootB) +
                              " permitted-dns .tr\r\n" + "#" + std::string(kRootA) + " distrust-after nonsense\n";
    const errors::Result<RootConstraints> parsed = ParseRootConstraints(table);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    ASSERT_EQ(parsed.value().size(), 2u);
    const RootConstraint& date = parsed.value()[0];
    EXPECT_EQ(date.kind, RootConstraint::Kind::kDistrustAfter);
    // The first and last bytes pin the order: kRootA starts with "73" and ends with "4c".
    EXPECT_EQ(date.root[0], 0x73);
    EXPECT_EQ(date.root[31], 0x4c);
    EXPECT_EQ(date.distrust_after, (UtcTime{2024, 11, 30, 23, 59, 59}));
    const RootConstraint& names = parsed.value()[1];
    EXPECT_EQ(names.kind, RootConstraint::Kind::kPermittedDns);
    // Equal only if the CR before the line end was removed.
    EXPECT_EQ(names.permitted_suffix, ".tr");
    EXPECT_EQ(names.root, Digest(kRootB));

    EXPECT_TRUE(ParseRootConstraints("").value().empty()) << "no constraints at all";
}

TEST(ParseRootConstraintsTest, ALineOfAnotherFormIsNamedByNumber) {
    const std::string a(kRootA);
    // Otherwise valid lines, spoilt in one place. The tab joins two fields into one, which leaves
    // two where three are needed; the sign in "+024" keeps the length right, so only the digit
    // check can catch it.
    const std::string cases[] = {
        a.substr(1) + " permitted-dns .tr",                        // 63 digits
        a + "0 permitted-dns .tr",                                 // 65 digits
        std::string(1, 'g') + a.substr(1) + " permitted-dns .tr",  // not hex
        a + " permitted-dns",                                      // no value
        a + " permitted-dns .tr extra",                            // a field too many
        a + " distrust-before 2024-11-30T23:59:59Z",               // no such kind
        a + "\tpermitted-dns .tr",                                 // fields apart by spaces only
        a + " distrust-after 2024-11-30",                          // no time
        a + " distrust-after 2024-11-30T23:59:59",                 // no Z
        a + " distrust-after 2024-11-30t23:59:59Z",                // T in lower case
        a + " distrust-after 2024-02-30T00:00:00Z",                // no such day
        a + " distrust-after 2023-02-29T00:00:00Z",                // not a leap year
        a + " distrust-after 2024-13-01T00:00:00Z",                // no such month
        a + " distrust-after 2024-11-30T24:00:00Z",                // no such hour
        a + " distrust-after 2024-11-30T23:60:00Z",
        a + " distrust-after 2024-11-30T23:59:60Z",
        a + " distrust-after +024-11-30T23:59:59Z",
    };
    for (const std::string& line : cases) {
        const errors::Result<RootConstraints> parsed = ParseRootConstraints("# first\n\n" + line + "\n");
        ASSERT_FALSE(parsed.ok()) << line;
        EXPECT_EQ(parsed.error().message,
                  "line 3: expected \"SHA256HEX distrust-after YYYY-MM-DDTHH:MM:SSZ\" or "
                  "\"SHA256HEX permitted-dns SUFFIX\"")
            << line;
    }
    // The counterpart of the refused 2023-02-29: 2024 is divisible by 4 and not by 100.
    EXPECT_TRUE(ParseRootConstraints(a + " distrust-after 2024-02-29T00:00:00Z").ok()) << "a leap day";
    const errors::Result<RootConstraints> upper =
        ParseRootConstraints("73C176434F1BC6D5ADF45B0E76E727287C8DE57616C1E6E6141A2B2CBC7D8E4C permitted-dns .tr");
    ASSERT_TRUE(upper.ok()) << "hex digits in either case";
    EXPECT_EQ(upper.value()[0].root, Digest(kRootA));
}

// A chain that ends at root A, whose leaf began at `not_before`.
VerifiedChain Chain(UtcTime not_before, std::string_view host = "fxapi.halvoran.example") {
    // The host doubles as the leaf's only DNS name. `chain.host` is a view, so the caller's text
    // must outlive the chain, as string literals do; the name list holds its own copy.
    VerifiedChain chain;
    chain.root = Digest(kRootA);
    chain.root_name = "Entrust Root Certification Authority - G2";
    chain.leaf_not_before = not_before;
    chain.leaf_dns_names = {std::string(host)};
    chain.host = host;
    return chain;
}

TEST(RefusalTest, OnlyTheLeafsStartAfterTheDistrustDateIsRefused) {
    const RootConstraints constraints =
        ParseRootConstraints(std::string(kRootA) + " distrust-after 2024-11-30T23:59:59Z").value();
    EXPECT_EQ(Refusal(constraints, Chain({2024, 11, 29, 23, 59, 59})), std::nullopt) << "a day before";
    EXPECT_EQ(Refusal(constraints, Chain({2024, 11, 30, 23, 59, 59})), std::nullopt) << "at the very second";
    // One second past the limit. The day falls from 30 to 1, but the month is compared before it,
    // so the leaf still counts as later.
    EXPECT_EQ(Refusal(constraints, Chain({2024, 12, 1, 0, 0, 0})),
              "certificate for fxapi.halvoran.example issued 2024-12-01 after its root "
              "Entrust Root Certification Authority - G2 was distrusted (2024-11-30)");
    EXPECT_EQ(Refusal(constraints, Chain({2026, 3, 2, 8, 0, 0})),
              "certificate for fxapi.halvoran.example issued 2026-03-02 after its root "
              "Entrust Root Certification Authority - G2 was distrusted (2024-11-30)");
    EXPECT_TRUE(Refusal(constraints, Chain({2040, 1, 1, 0, 0, 0}))) << "past 2038";

    // The same start that was just refused, now under a root the table has no rule for.
    VerifiedChain other_root = Chain({2026, 3, 2, 8, 0, 0});
    other_root.root = Digest(kRootB);
    EXPECT_EQ(Refusal(constraints, other_root), std::nullopt);
}

TEST(RefusalTest, NamesMustAllEndInThePermittedSuffix) {
    const RootConstraints constraints = ParseRootConstraints(std::string(kRootA) + " permitted-dns .tr").value();
    // The tail shared by the refusals below, which differ only in the cause put before it.
    const std::string under =
        " not permitted under root Entrust Root Certification Authority - G2 "
        "(only names ending in .tr)";
    const UtcTime start{2025, 1, 1, 0, 0, 0};
    EXPECT_EQ(Refusal(constraints, Chain(start, "kamusm.gov.tr")), std::nullopt);
    EXPECT_EQ(Refusal(constraints, Chain(start, "KamuSM.GOV.TR")), std::nullopt) << "letter case";
    // The leaf's DNS name is outside as well, so this message shows that the requested host is
    // tested first.
    EXPECT_EQ(Refusal(constraints, Chain(start, "fxapi.halvoran.example")), "host name" + under);
    // Two characters cannot end in the three of ".tr": the bare top-level name is not covered.
    EXPECT_EQ(Refusal(constraints, Chain(start, "tr")), "host name" + under);

    VerifiedChain wildcard = Chain(start, "www.kamusm.gov.tr");
    // A wildcard is compared as plain text, by its ending like any other name.
    wildcard.leaf_dns_names = {"*.kamusm.gov.tr", "kamusm.gov.tr"};
    EXPECT_EQ(Refusal(constraints, wildcard), std::nullopt);

    VerifiedChain outside_name = Chain(start, "kamusm.gov.tr");
    // The host and the first name fit, so the added name alone causes the refusal. Its control
    // byte must come out as the four characters \x1b.
    outside_name.leaf_dns_names.push_back("bank.example\x1b");
    EXPECT_EQ(Refusal(constraints, outside_name), "certificate name bank.example\\x1b" + under);

    VerifiedChain no_name = Chain(start, "kamusm.gov.tr");
    // An empty list has no name outside the suffix, so without a test of its own this chain would
    // pass.
    no_name.leaf_dns_names.clear();
    EXPECT_EQ(Refusal(constraints, no_name), "certificate without a DNS name" + under);

    VerifiedChain address = Chain(start, "127.0.0.1");
    // The flag alone decides: with it unset, the same text would be refused as a host name.
    address.host_is_ip = true;
    EXPECT_EQ(Refusal(constraints, address), "IP address" + under);
}

TEST(RefusalTest, EveryConstraintOfTheRootApplies) {
    // Two rules for one root, the names before the date.
    const RootConstraints constraints =
        ParseRootConstraints(std::string(kRootA) + " permitted-dns .tr\n" + std::string(kRootA) +
                             " distrust-after 2024-11-30T23:59:59Z\n")
            .value();
    EXPECT_EQ(Refusal(constraints, Chain({2024, 1, 1, 0, 0, 0}, "a.tr")), std::nullopt);
    // Passes the name rule and breaks the date rule, so the walk must not stop at the first rule
    // that matches the root. The next case breaks only the name rule.
    EXPECT_TRUE(Refusal(constraints, Chain({2025, 1, 1, 0, 0, 0}, "a.tr")));
    EXPECT_TRUE(Refusal(constraints, Chain({2024, 1, 1, 0, 0, 0}, "a.example")));
}

}  // namespace
}  // namespace pelmora::rates::transport
