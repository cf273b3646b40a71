// Realistic rate records and reply bodies for the benchmarks: the bank's
// currencies in turn, prices varying from record to record.
#include "bench/sample_rates.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "rates/decode.h"

namespace pelmora::bench {
namespace {

struct Currency {
    std::string_view type;
    std::string_view chinese_name;
    std::string_view code;
    int reference_cents;  // per 100 units
    bool has_cash;        // some currencies have no cash buying rate
};

// Keep in step with sample_rates.py, which the process benchmark serves.
constexpr std::array<Currency, 25> kCurrencies = {{
    {"0101", "美元", "USD", 70986, true},        {"0201", "欧元", "EUR", 82643, true},
    {"0301", "日元", "JPY", 461, true},          {"0401", "港币", "HKD", 9127, true},
    {"0501", "英镑", "GBP", 93458, true},        {"0601", "澳大利亚元", "AUD", 46291, true},
    {"0701", "加拿大元", "CAD", 50637, true},    {"0801", "瑞士法郎", "CHF", 88612, true},
    {"0901", "新加坡元", "SGD", 54680, true},    {"1001", "韩国元", "KRW", 49, true},
    {"1101", "泰国铢", "THB", 2194, true},       {"1201", "新西兰元", "NZD", 40465, true},
    {"1301", "瑞典克朗", "SEK", 7512, true},     {"1401", "挪威克朗", "NOK", 7008, true},
    {"1501", "丹麦克朗", "DKK", 11062, true},    {"1601", "澳门元", "MOP", 8863, true},
    {"1701", "菲律宾比索", "PHP", 1207, true},   {"1801", "俄罗斯卢布", "RUB", 879, false},
    {"1901", "马来西亚林吉特", "MYR", 16924, false}, {"2001", "南非兰特", "ZAR", 4108, false},
    {"2101", "阿联酋迪拉姆", "AED", 19327, false}, {"2201", "沙特里亚尔", "SAR", 18925, false},
    {"2301", "土耳其里拉", "TRY", 1686, false},  {"2401", "巴西里亚尔", "BRL", 13245, false},
    {"2501", "印度卢比", "INR", 801, false},
}};

std::string Price(int cents) {
    char text[24];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

// One record's ten texts, in the order of the JSON keys below.
struct SampleRecord {
    std::string CurrencyType, CurrencyCHName, CurrencyENName, Reference, ForeignBuy, ForeignSell, CashBuy,
        CashSell, PublishDate, PublishTime;
};

SampleRecord SampleRate(std::size_t index) {
    const Currency& currency = kCurrencies[index % kCurrencies.size()];
    const int reference = currency.reference_cents * (950 + static_cast<int>(index * 37 % 101)) / 1000;
    const int sell = reference + reference / 400;
    SampleRecord rate;
    rate.CurrencyType = currency.type;
    rate.CurrencyCHName = currency.chinese_name;
    rate.CurrencyENName = currency.code;
    rate.Reference = Price(reference);
    rate.ForeignBuy = Price(reference - reference / 400);
    rate.ForeignSell = Price(sell);
    rate.CashBuy = currency.has_cash ? Price(reference - reference / 40) : "";
    rate.CashSell = Price(sell);
    rate.PublishDate = "2025-11-04";
    rate.PublishTime = "10:30:00";
    return rate;
}

}  // namespace

RateList SampleRates(std::size_t count) {
    memory::ByteBuffer body;
    body.Append(SampleBody(count));
    return std::move(RatesFromReply(std::move(body)).value());
}

std::string SampleBody(std::size_t count) {
    std::string body = R"({"code":0,"message":"success","data":[)";
    for (std::size_t i = 0; i < count; ++i) {
        const SampleRecord rate = SampleRate(i);
        const std::array<std::pair<std::string_view, std::string_view>, 10> members = {{
            {"currencyType", rate.CurrencyType},     {"currencyCHName", rate.CurrencyCHName},
            {"currencyENName", rate.CurrencyENName}, {"reference", rate.Reference},
            {"foreignBuy", rate.ForeignBuy},         {"foreignSell", rate.ForeignSell},
            {"cashBuy", rate.CashBuy},               {"cashSell", rate.CashSell},
            {"publishDate", rate.PublishDate},       {"publishTime", rate.PublishTime},
        }};
        body += i == 0 ? "{" : ",{";
        for (std::size_t m = 0; m < members.size(); ++m) {
            if (m > 0) body += ',';
            body.append("\"").append(members[m].first).append("\":\"");
            body.append(members[m].second).append("\"");
        }
        body += '}';
    }
    body += "]}";
    return body;
}

}  // namespace pelmora::bench
