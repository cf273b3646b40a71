// SPDX-License-Identifier: MIT
// Fuzz target: the JSON decoder on arbitrary reply bodies. Either an error
// with a message, or an envelope whose every text is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rates/query/decode.h"
#include "text/utf8.h"

namespace {

// Invalid bytes and unpaired surrogate escapes must have become U+FFFD.
void CheckUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const pelmora::text::DecodedRune rune = pelmora::text::DecodeRune(text, i);
        if (!rune.valid) std::abort();
        i += rune.size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const pelmora::errors::Result<pelmora::rates::query::GetLatestBody> decoded =
        pelmora::rates::query::DecodeGetLatestBody(body);
    if (!decoded.ok()) {
        if (decoded.error().message.empty()) std::abort();
        return 0;
    }
    const pelmora::rates::query::GetLatestBody& envelope = decoded.value();
    CheckUtf8(envelope.texts.Text(envelope.Message));
    for (const pelmora::rates::query::GetLatestData& rate : envelope.Data.span()) {
        for (const pelmora::rates::query::TextRef ref :
             {rate.CurrencyType, rate.CurrencyCHName, rate.CurrencyENName, rate.Reference, rate.ForeignBuy,
              rate.ForeignSell, rate.CashBuy, rate.CashSell, rate.PublishDate, rate.PublishTime}) {
            CheckUtf8(envelope.texts.Text(ref));
        }
    }
    return 0;
}
