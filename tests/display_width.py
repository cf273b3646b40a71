# SPDX-License-Identifier: MIT
# A small reference of the terminal display width, enough for the texts the
# table tests use: escape sequences, controls, marks, wide and ambiguous.
import re
import unicodedata

ESCAPE_SEQUENCE = re.compile(r"\x1b\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]|\x1b\][^\n]*?(?:\x1b\\|\x07)")


def char_width(c, east_asian):
    code = ord(c)
    if code < 0x20 or code == 0x7F:
        return 0
    if unicodedata.category(c) in ("Mn", "Me", "Cf"):
        return 0
    if 0x1F1E6 <= code <= 0x1F1FF:
        return 2
    kind = unicodedata.east_asian_width(c)
    if kind in ("W", "F"):
        return 2
    if kind == "A":
        return 2 if east_asian else 1
    return 1


def display_width(text, east_asian=False):
    return sum(char_width(c, east_asian) for c in ESCAPE_SEQUENCE.sub("", text))
