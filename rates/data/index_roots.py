#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the subject-hash index of the root bundle as a C++ source, on the build
# host for every target: each usable certificate's subject hash and PEM block.
"""Indexes a PEM root bundle by the OpenSSL subject-name hash.

    index_roots.py OPENSSL BUNDLE OUTPUT

OPENSSL is the openssl command-line tool of the build host; its `rehash`
command names each certificate by the canonical-name hash that hashed
certificate directories use, for all of them in one process, so the index
does not depend on the target's libraries.
Blocks are chosen by the rules of rates/transport/trust_store.cpp: CERTIFICATE blocks
without header lines whose text decodes to exactly one X.509 certificate,
byte-identical certificates once. The unit tests check every entry against the
library the executables link.
"""
import base64
import binascii
import os
import subprocess
import sys
import tempfile

BEGIN, DASHES = b"-----BEGIN ", b"-----"


def lines(text, pos=0):
    """(start, end, line) of each line from `pos` on; `end` is past its LF, the
    line is without it and without a CR before it."""
    while pos < len(text):
        newline = text.find(b"\n", pos)
        end = len(text) if newline < 0 else newline + 1
        line = text[pos:end].rstrip(b"\n")
        yield pos, end, line[:-1] if line.endswith(b"\r") else line
        pos = end


def blocks(text):
    """(start, end, type, body) of each well-formed block: a BEGIN line, then
    lines up to the END line of the same type. A BEGIN line without its END
    line opens nothing, and the search goes on after it."""
    pos = 0
    while pos < len(text):
        for start, after_begin, line in lines(text, pos):
            pos = after_begin
            if line.startswith(BEGIN) and line.endswith(DASHES) and \
                    len(line) >= len(BEGIN) + len(DASHES):
                break
        else:
            return
        kind = line[len(BEGIN):len(line) - len(DASHES)]
        end_line = b"-----END " + kind + DASHES
        for line_start, end, line in lines(text, after_begin):
            if line == end_line:
                yield start, end, kind, text[after_begin:line_start]
                pos = end
                break


def certificate_der(body):
    """The DER bytes of a block's base64 text, or None when it has header
    lines, is no base64 or is not one whole DER value."""
    if b":" in body:
        return None
    compact = bytes(c for c in body if c not in b"\n\r \t")
    if not compact or len(compact) % 4:
        return None
    try:
        der = base64.b64decode(compact, validate=True)
    except binascii.Error:
        return None
    # One SEQUENCE filling the whole text: its tag, length and contents.
    if len(der) < 2 or der[0] != 0x30:
        return None
    if der[1] < 0x80:
        header, length = 2, der[1]
    else:
        count = der[1] & 0x7F
        header, length = 2 + count, int.from_bytes(der[2:2 + count], "big")
    return der if header + length == len(der) else None


def subject_hashes(openssl, certificates):
    """The subject hash of each DER certificate, None for one that OpenSSL
    does not read: `openssl rehash` links HASH.N to each file it reads."""
    hashes = [None] * len(certificates)
    with tempfile.TemporaryDirectory(prefix="pelmora-roots-") as directory:
        for number, der in enumerate(certificates):
            text = base64.encodebytes(der).replace(b"\n", b"")
            pem = b"".join(text[i:i + 64] + b"\n" for i in range(0, len(text), 64))
            with open(os.path.join(directory, f"{number}.pem"), "wb") as file:
                file.write(b"-----BEGIN CERTIFICATE-----\n" + pem + b"-----END CERTIFICATE-----\n")
        subprocess.run([openssl, "rehash", directory], capture_output=True, check=True)
        for name in os.listdir(directory):
            link = os.path.join(directory, name)
            if os.path.islink(link):
                hashes[int(os.readlink(link).removesuffix(".pem"))] = int(name.split(".")[0], 16)
    return hashes


def main():
    openssl, bundle, output = sys.argv[1:4]
    with open(bundle, "rb") as file:
        text = file.read()
    chosen, seen = [], set()
    for start, end, kind, body in blocks(text):
        der = certificate_der(body) if kind == b"CERTIFICATE" else None
        if der is not None and der not in seen:
            seen.add(der)
            chosen.append((start, end - start, der))
    hashes = subject_hashes(openssl, [der for _, _, der in chosen])
    entries = sorted((hashed, start, size)
                     for (start, size, _), hashed in zip(chosen, hashes) if hashed is not None)
    if not entries:
        sys.exit(f"index_roots.py: {bundle} holds no usable certificate")
    rows = "".join(f"    {{0x{h:08x}u, {start}u, {size}u}},\n" for h, start, size in entries)
    # The index is pelmora's own code: where each root lies, not the roots.
    source = ("// SPDX-License-Identifier: MIT\n"
              "// Generated from the root bundle at build time by index_roots.py; do not edit.\n"
              '#include "rates/data/root_index.h"\n\n'
              "namespace pelmora::rates::data {\nnamespace {\n"
              f"constexpr RootIndexEntry kEntries[{len(entries)}] = {{\n{rows}}};\n"
              "}  // namespace\n\n"
              "std::span<const RootIndexEntry> RootIndex() { return kEntries; }\n\n"
              "}  // namespace pelmora::rates::data\n")
    with open(output + ".tmp", "w", encoding="ascii") as file:
        file.write(source)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
