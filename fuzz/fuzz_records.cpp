// SPDX-License-Identifier: MIT
// Fuzz target: the records as the tool keeps them (views of the body and an
// arena) against the decoder that kept every text as a string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/reference/decode.h"
#include "rates/query/decode.h"

// Decodes one body with both decoders and aborts at the first difference, which the fuzzer reports
// as a crash. Outcomes are compared first, then either the error messages or the envelopes, from
// the top-level fields down to each record's texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const pelmora::errors::Result<pelmora::rates::query::GetLatestBody> kept =
        pelmora::rates::query::DecodeGetLatestBody(body);
    const pelmora::errors::Result<pelmora::fuzz::reference::Envelope> expected = pelmora::fuzz::reference::Decode(body);
    // Must come before any value() or error(): asking a Result for the alternative it does not
    // hold throws std::bad_variant_access.
    if (kept.ok() != expected.ok()) std::abort();
    if (!kept.ok()) {
        // The wording counts too: rephrasing an error in one decoder alone aborts here.
        if (kept.error().message != expected.error().message) std::abort();
        return 0;
    }
    const pelmora::rates::query::GetLatestBody& envelope = kept.value();
    const pelmora::fuzz::reference::Envelope& strings = expected.value();
    const auto text = [&envelope](pelmora::rates::query::TextRef ref) { return envelope.texts.Text(ref); };
    if (envelope.Code != strings.Code || text(envelope.Message) != strings.Message) std::abort();
    // Keeps the loop's index within envelope.Data, as only strings.Data bounds it. Repeated "data"
    // keys count as well: arrays of two records, then one, leave the reference with one.
    if (envelope.Data.size() != strings.Data.size()) std::abort();
    for (std::size_t i = 0; i < strings.Data.size(); ++i) {
        const pelmora::rates::query::GetLatestData& r = envelope.Data[i];
        const pelmora::fuzz::reference::Record& s = strings.Data[i];
        const bool same = text(r.CurrencyType) == s.CurrencyType && text(r.CurrencyCHName) == s.CurrencyCHName &&
                          text(r.CurrencyENName) == s.CurrencyENName && text(r.Reference) == s.Reference &&
                          text(r.ForeignBuy) == s.ForeignBuy && text(r.ForeignSell) == s.ForeignSell &&
                          text(r.CashBuy) == s.CashBuy && text(r.CashSell) == s.CashSell &&
                          text(r.PublishDate) == s.PublishDate && text(r.PublishTime) == s.PublishTime;
        if (!same) std::abort();
    }
    return 0;
}
