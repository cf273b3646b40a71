# SPDX-License-Identifier: MIT
# The rate table end to end: the whole standard output for a known reply,
# and for texts whose display width differs from their length.
import json
import os
import tempfile
import unittest
from pathlib import Path

from display_width import display_width
from harness import NOTES, ProcessTest, query, serve
from https_server import json_reply

LABELS = ["币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"]
FIELDS = ["currencyCHName", "currencyENName", "foreignBuy", "cashBuy", "foreignSell", "cashSell"]

TWO_RECORD_TABLE = """\
+------+------+------------+------------+------------+------------+---------------------+
| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |
+------+------+------------+------------+------------+------------+---------------------+
| 美元 | USD  | 712.34     | 706.54     | 715.34     | 715.34     | 2025-11-04 10:30:00 |
| 欧元 | EUR  | 821.57     | 795.96     | 827.62     | 830.28     | 2025-11-04 10:30:00 |
+------+------+------------+------------+------------+------------+---------------------+
"""


def record(ch_name, en_name, foreign_buy, cash_buy, foreign_sell, cash_sell, date, time, **extra):
    values = [ch_name, en_name, foreign_buy, cash_buy, foreign_sell, cash_sell]
    return {**dict(zip(FIELDS, values)), "publishDate": date, "publishTime": time, **extra}


def reply_body(records):
    return json.dumps({"code": 0, "message": "MESSAGE-NOT-SHOWN", "data": records},
                      ensure_ascii=False)


def reference_table(visual_lines, east_asian):
    """The table for records already split into visual lines (seven cell
    texts each): header centred, rows left-aligned, one space of pad."""
    widths = [2 + max(display_width(line[i], east_asian) for line in [LABELS, *visual_lines])
              for i in range(7)]
    rule = "+" + "+".join("-" * w for w in widths) + "+\n"

    def content(cells, centred):
        placed = []
        for text, width in zip(cells, widths):
            free = width - display_width(text, east_asian)
            left = (free - 2) // 2 if centred else 0
            placed.append(" " * (left + 1) + text + " " * (free - 1 - left))
        return "|" + "|".join(placed) + "|\n"

    header_rule = rule if visual_lines else ""
    return (rule + content(LABELS, True) + header_rule
            + "".join(content(line, False) for line in visual_lines) + rule)


class RateTable(ProcessTest):
    def test_two_records_in_service_order(self):
        records = [
            record("美元", "USD", "712.34", "706.54", "715.34", "715.34", "2025-11-04", "10:30:00",
                   currencyType="TYPE-NOT-SHOWN", reference="REFERENCE-NOT-SHOWN"),
            record("欧元", "EUR", "821.57", "795.96", "827.62", "830.28", "2025-11-04", "10:30:00"),
        ]
        with serve(json_reply(reply_body(records))) as server:
            self.assertPrinted(query(server), TWO_RECORD_TABLE + NOTES)

    def test_texts_measured_by_display_width(self):
        colour = "\x1b[31m5.12\x1b[0m"
        link = "\x1b]8;;https://bank.example/\x07链接\x1b]8;;\x07"
        records = [
            record("韩元", "KRW", "0.49\t1", "e\u0301te\u0301", colour, "👍🏽\n ",
                   "2025-11-04", "10:30:00"),
            record("港币\n(HKD)", "HK$", "91.70\n", "🇭🇰", "…·“", "ｱｲ", "", ""),
            record(link, "  A  ", "a\n\nb", "", "x" * 30, "\u3000", "2025-11-04", ""),
        ]
        # Tabs become TABWIDTH spaces; a later visual line whose cells are all
        # empty is left out, one holding only spaces is kept.
        visual_lines = [
            ["韩元", "KRW", "0.49    1", "e\u0301te\u0301", colour, "👍🏽", "2025-11-04 10:30:00"],
            ["", "", "", "", "", " ", ""],
            ["港币", "HK$", "91.70", "🇭🇰", "…·“", "ｱｲ", " "],
            ["(HKD)", "", "", "", "", "", ""],
            [link, "  A  ", "a", "", "x" * 30, "\u3000", "2025-11-04 "],
            ["", "", "b", "", "", "", ""],
        ]
        terminals = [("ambiguous narrow", {"LANG": "C.UTF-8", "TERM": "xterm-256color"}, False),
                     ("ambiguous wide", {"LANG": "zh_CN.UTF-8", "TERM": "linux"}, True)]
        for name, env, east_asian in terminals:
            with self.subTest(name), serve(json_reply(reply_body(records))) as server:
                result = query(server, env={"TABWIDTH": "4", **env})
                self.assertPrinted(result, reference_table(visual_lines, east_asian) + NOTES)


class TabWidthFromTheWorkingDirectory(ProcessTest):
    def test_editorconfig_found_through_the_directory_as_pwd_names_it(self):
        # logical/work is a link to physical/work: the search goes up from
        # $PWD when it names the working directory, else from the physical path.
        records = [record("a\tb", "", "", "", "", "", "", "")]
        with tempfile.TemporaryDirectory(prefix="pelmora-tabs-") as base, \
                serve(json_reply(reply_body(records))) as server:
            base = Path(base)
            (base / "physical" / "work").mkdir(parents=True)
            (base / "physical" / ".editorconfig").write_text("[*]\nindent_size = 3\n")
            (base / "logical").mkdir()
            (base / "logical" / ".editorconfig").write_text("[*.go]\ntab_width = 5\n")
            (base / "logical" / "work").symlink_to(base / "physical" / "work")
            logical = base / "logical" / "work"
            for name, pwd, tab_width in [("PWD through the link", logical, 5),
                                         ("no PWD", None, 3),
                                         ("PWD naming another directory", base, 3),
                                         # Cutting names off it would reach base/physical, no parent
                                         # of the working directory as $PWD names it.
                                         ("PWD with ..", f"{base}/physical/../logical/work", 3),
                                         ("PWD with .", f"{base}/logical/./work", 3)]:
                with self.subTest(name):
                    result = query(server, env={"PWD": pwd}, cwd=logical)
                    cell = "a" + " " * tab_width + "b"
                    self.assertPrinted(result, reference_table([[cell, "", "", "", "", "", " "]], False)
                                       + NOTES)

    def test_editorconfig_that_is_no_regular_file_is_passed_over(self):
        # A FIFO without a writer would block the run for ever, /dev/urandom
        # gives bytes without end: the parent's file gives the width.
        records = [record("a\tb", "", "", "", "", "", "", "")]
        makers = [("FIFO", os.mkfifo),
                  ("link to /dev/urandom", lambda path: path.symlink_to("/dev/urandom")),
                  ("link to /dev/zero", lambda path: path.symlink_to("/dev/zero"))]
        with tempfile.TemporaryDirectory(prefix="pelmora-tabs-") as base, \
                serve(json_reply(reply_body(records))) as server:
            base = Path(base)
            (base / ".editorconfig").write_text("[*]\nindent_size = 3\n")
            for index, (name, make) in enumerate(makers):
                with self.subTest(name):
                    work = base / f"work-{index}"
                    work.mkdir()
                    make(work / ".editorconfig")
                    result = query(server, env={"PWD": work}, cwd=work)
                    self.assertPrinted(result, reference_table([["a   b", "", "", "", "", "", " "]], False)
                                       + NOTES)


if __name__ == "__main__":
    unittest.main()
