// The decoder as it was before records kept their texts as views of the
// body: an oracle for fuzzing only, frozen, with the texts as strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rates/result.h"

namespace pelmora::reference {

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

Result<Envelope> Decode(std::string_view body);

}  // namespace pelmora::reference
