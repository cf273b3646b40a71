# SPDX-License-Identifier: MIT
# Realistic reply bodies for the benchmarks: the bank's 25 currencies in turn,
# prices varying from record to record, compact JSON in UTF-8. The process
# benchmark serves them; the build writes the micro-benchmarks' bodies with
#   sample_rates.py COUNT FILE
import json
import pathlib
import sys

CURRENCIES = [
    ("0101", "美元", "USD", 70986, True), ("0201", "欧元", "EUR", 82643, True),
    ("0301", "日元", "JPY", 461, True), ("0401", "港币", "HKD", 9127, True),
    ("0501", "英镑", "GBP", 93458, True), ("0601", "澳大利亚元", "AUD", 46291, True),
    ("0701", "加拿大元", "CAD", 50637, True), ("0801", "瑞士法郎", "CHF", 88612, True),
    ("0901", "新加坡元", "SGD", 54680, True), ("1001", "韩国元", "KRW", 49, True),
    ("1101", "泰国铢", "THB", 2194, True), ("1201", "新西兰元", "NZD", 40465, True),
    ("1301", "瑞典克朗", "SEK", 7512, True), ("1401", "挪威克朗", "NOK", 7008, True),
    ("1501", "丹麦克朗", "DKK", 11062, True), ("1601", "澳门元", "MOP", 8863, True),
    ("1701", "菲律宾比索", "PHP", 1207, True), ("1801", "俄罗斯卢布", "RUB", 879, False),
    ("1901", "马来西亚林吉特", "MYR", 16924, False), ("2001", "南非兰特", "ZAR", 4108, False),
    ("2101", "阿联酋迪拉姆", "AED", 19327, False), ("2201", "沙特里亚尔", "SAR", 18925, False),
    ("2301", "土耳其里拉", "TRY", 1686, False), ("2401", "巴西里亚尔", "BRL", 13245, False),
    ("2501", "印度卢比", "INR", 801, False),
]


def price(cents):
    return f"{cents // 100}.{cents % 100:02d}"


def sample_rate(index):
    kind, chinese_name, code, reference_cents, has_cash = CURRENCIES[index % len(CURRENCIES)]
    reference = reference_cents * (950 + index * 37 % 101) // 1000
    sell = reference + reference // 400
    return {
        "currencyType": kind,
        "currencyCHName": chinese_name,
        "currencyENName": code,
        "reference": price(reference),
        "foreignBuy": price(reference - reference // 400),
        "foreignSell": price(sell),
        "cashBuy": price(reference - reference // 40) if has_cash else "",
        "cashSell": price(sell),
        "publishDate": "2025-11-04",
        "publishTime": "10:30:00",
    }


def sample_body(count):
    """The service's reply holding `count` records, as bytes."""
    envelope = {"code": 0, "message": "success", "data": [sample_rate(i) for i in range(count)]}
    return json.dumps(envelope, ensure_ascii=False, separators=(",", ":")).encode()


if __name__ == "__main__":
    pathlib.Path(sys.argv[2]).write_bytes(sample_body(int(sys.argv[1])))
