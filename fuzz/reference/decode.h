// SPDX-License-Identifier: MIT
// The decoder that keeps every text as a string, in place of a view of the
// body: frozen, for fuzzing only, the oracle of fuzz_records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/result.h"

namespace pelmora::fuzz::reference {

struct Record {
    std::string CurrencyType;
    std::string CurrencyCHName;
    std::string CurrencyENName;
    std::string Reference;
    std::string ForeignBuy;
    std::string ForeignSell;
    std::string CashBuy;
    std::string CashSell;
    std::string PublishDate;
    std::string PublishTime;
};

struct Envelope {
    std::int32_t Code = 0;
    std::string Message;
    std::vector<Record> Data;
};

errors::Result<Envelope> Decode(std::string_view body);

}  // namespace pelmora::fuzz::reference
