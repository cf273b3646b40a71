// The decoded reply of the rate service: the envelope and its rate records.
// Every text stays exactly as received (after JSON unescaping).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

struct GetLatestData {
    std::string CurrencyType = {};
    std::string CurrencyCHName = {};
    std::string CurrencyENName = {};
    std::string Reference = {};
    std::string ForeignBuy = {};
    std::string ForeignSell = {};
    std::string CashBuy = {};
    std::string CashSell = {};
    std::string PublishDate = {};
    std::string PublishTime = {};

    friend bool operator==(const GetLatestData&, const GetLatestData&) = default;
};

struct GetLatestBody {
    std::int32_t Code = 0;
    std::string Message = {};
    std::vector<GetLatestData> Data = {};

    friend bool operator==(const GetLatestBody&, const GetLatestBody&) = default;
};

}  // namespace pelmora
