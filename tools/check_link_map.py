#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks from the link map of a static pelmora that no code of the host can
run inside it: what the link kept holds no loader of shared objects, no
name-service switch (whose modules are shared objects of the host) and no way
to start a thread.

    tools/check_link_map.py MAP...

Prints one line per map and exits with 1 when a map keeps any of them."""
import re
import sys

# Symbols every road to what the docstring names goes through, with what
# their presence would mean.
FORBIDDEN = {
    "_dl_open": "the loader of shared objects",
    "__nss_database_get": "the name-service switch",
    "pthread_create": "a thread",
}


def kept_symbols(map_text):
    """The symbols the link kept, from the map's memory map (the part after
    "Linker script and memory map": discarded sections are listed before it)."""
    _, _, memory_map = map_text.partition("\nLinker script and memory map\n")
    return set(re.findall(r"^\s+0x[0-9a-f]+\s+(\S+)$", memory_map, re.MULTILINE))


def main(paths):
    failed = False
    for path in paths:
        with open(path, errors="replace") as map_file:
            text = map_file.read()
        if "\nLinker script and memory map\n" not in text:
            print(f"{path}: not a link map")
            failed = True
            continue
        kept = kept_symbols(text)
        if "main" not in kept:
            print(f"{path}: no kept symbols found (not the map of a linked program?)")
            failed = True
            continue
        found = sorted(f"{what} ({symbol})" for symbol, what in FORBIDDEN.items() if symbol in kept)
        if found:
            print(f"{path}: keeps {', '.join(found)}")
            failed = True
        else:
            print(f"{path}: keeps none of {', '.join(FORBIDDEN.values())}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: tools/check_link_map.py MAP...")
    sys.exit(main(sys.argv[1:]))
