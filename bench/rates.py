# SPDX-License-Identifier: MIT
# The peer that the process benchmark races: the same job in plain Python 3
# (urllib, json and a display-width-aware table), standard library only.
# Reads PELMORA_TEST_ORIGIN and PELMORA_TEST_ROOTS like pelmora-test.
import gzip
import json
import os
import ssl
import sys
import time
import unicodedata
import urllib.request

HEADERS = {
    "Accept": "*/*",
    "Accept-Language": "zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6",
    "Connection": "keep-alive",
    "Dnt": "1",
    "Origin": "https://www.halvoran.example",
    "Referer": "https://www.halvoran.example/",
    "Sec-Fetch-Dest": "empty",
    "Sec-Fetch-Mode": "cors",
    "Sec-Fetch-Site": "same-site",
    "User-Agent": "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76",
    "Sec-Ch-Ua": '"Chromium";v="116", "Not)A;Brand";v="24", "Microsoft Edge";v="116"',
    "Sec-Ch-Ua-Mobile": "?0",
    "Sec-Ch-Ua-Platform": '"Windows"',
    "Content-Type": "application/json",
    "Accept-Encoding": "gzip",
}
LABELS = ["币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"]
NOTES = "备注：\n1. 单位：人民币/100外币。\n2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n"


def char_width(c):
    if unicodedata.category(c) in ("Mn", "Me", "Cf", "Cc"):
        return 0
    return 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1


def width(text):
    if text.isascii() and text.isprintable():
        return len(text)
    return sum(char_width(c) for c in text)


def fetch(origin, roots):
    request = urllib.request.Request(origin + "/exchanges/ns/getLatest", data=b"",
                                     headers=HEADERS, method="POST")
    context = ssl.create_default_context(cafile=roots)
    try:
        with urllib.request.urlopen(request, context=context, timeout=5) as reply:
            body, encoding = reply.read(), reply.headers.get("Content-Encoding", "")
    except urllib.error.HTTPError as error:
        body, encoding = error.read(), error.headers.get("Content-Encoding", "")
    return gzip.decompress(body) if encoding.lower() == "gzip" else body


def print_table(rates):
    rows = [[r["currencyCHName"], r["currencyENName"], r["foreignBuy"], r["cashBuy"],
             r["foreignSell"], r["cashSell"], r["publishDate"] + " " + r["publishTime"]]
            for r in rates]
    widths = [2 + max([width(label)] + [width(row[i]) for row in rows])
              for i, label in enumerate(LABELS)]
    rule = "+" + "+".join("-" * w for w in widths) + "+\n"
    out = sys.stdout
    out.write(rule)
    cells = []
    for label, w in zip(LABELS, widths):
        free = w - width(label) - 2
        cells.append(" " * (free // 2 + 1) + label + " " * (free - free // 2 + 1))
    out.write("|" + "|".join(cells) + "|\n")
    if rows:
        out.write(rule)
    for row in rows:
        out.write("|" + "|".join(" " + text + " " * (w - width(text) - 1)
                                 for text, w in zip(row, widths)) + "|\n")
    out.write(rule)
    out.write(NOTES)


def main():
    try:
        envelope = json.loads(fetch(os.environ["PELMORA_TEST_ORIGIN"],
                                    os.environ["PELMORA_TEST_ROOTS"]))
        if envelope.get("code", 0) != 0:
            raise ValueError(f"resp code is {envelope['code']}")
    except Exception as error:  # every failure ends in the one error line
        stamp = time.strftime("%Y/%m/%d %H:%M:%S")
        sys.stderr.write(f"{stamp} 获取Halvoran牌价错误：{error}\r\n")
        return
    print_table(envelope.get("data") or [])


if __name__ == "__main__":
    main()
