#!/usr/bin/env python3
"""Writes the root bundle as a C++ source, compressed, after checking its
SHA-256 again: the executable carries the deflated bytes (about 131 kB of the
bundle's 231 kB) and rates/data/root_bundle.cpp inflates them when first asked.

    embed_bundle.py BUNDLE SHA256 OUTPUT
"""
import hashlib
import os
import sys
import zlib


def main(bundle_path, sha256, output_path):
    with open(bundle_path, "rb") as bundle:
        text = bundle.read()
    actual = hashlib.sha256(text).hexdigest()
    if actual != sha256:
        sys.exit(f"embed_bundle.py: the root bundle {bundle_path} has SHA-256 {actual}, expected {sha256}")
    deflated = zlib.compress(text, 9)
    rows = ",\n".join(",".join(str(byte) for byte in deflated[i:i + 24])
                      for i in range(0, len(deflated), 24))
    source = (
        "// Generated from the root bundle at build time by rates/data/embed_bundle.py; do not edit.\n"
        "#include \"rates/data/root_bundle_data.h\"\n\n"
        "namespace pelmora::root_bundle_data {\n\n"
        f"extern const std::size_t kSize = {len(text)};\n"
        f"extern const unsigned char kDeflated[{len(deflated)}] = {{\n{rows}\n}};\n"
        "extern const std::size_t kDeflatedSize = sizeof kDeflated;\n\n"
        "}  // namespace pelmora::root_bundle_data\n")
    with open(output_path + ".tmp", "w") as output:
        output.write(source)
    os.replace(output_path + ".tmp", output_path)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: embed_bundle.py BUNDLE SHA256 OUTPUT")
    main(*sys.argv[1:])
