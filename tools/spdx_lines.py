#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every source, script and build file of the project names its licence in an
SPDX-License-Identifier line at its top (generated files in the header their
generator writes); data files, documents and the licence texts are exempt.

  tools/spdx_lines.py --check   lists the committed files without the line; fails if any
  tools/spdx_lines.py           adds "SPDX-License-Identifier: MIT" to each of them
"""
import argparse
import fnmatch
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LINE = "SPDX-License-Identifier: MIT"
# The comment that carries the line, by file name.
COMMENTS = [
    (("*.c", "*.cpp", "*.h", "*.h.in"), "// "),
    (("*.py", "*.sh", "*.cmake", "CMakeLists.txt", "*.lintian-overrides", ".ci/run", ".clang-tidy", ".clang-format"), "# "),
    (("*.1",), '.\\" '),
]
# Data, documents and licence texts: no line; nor changes to other projects'
# sources (tools/patches/), which are under those projects' licences.
EXEMPT = ("*.md", "*.json", "*.txt", "*.pem", "LICENSE", "NOTICE", ".gitignore",
          "fuzz/corpus/*", "tools/patches/*")
# How far from the top the line may sit (after a #! line, a man page's
# coding line, a generator's header).
HEAD_LINES = 5


def comment_of(path):
    for patterns, comment in COMMENTS:
        if any(fnmatch.fnmatch(path, p) or fnmatch.fnmatch(pathlib.PurePath(path).name, p)
               for p in patterns):
            return comment
    if any(fnmatch.fnmatch(path, p) for p in EXEMPT):
        return None
    sys.exit(f"spdx_lines.py: {path}: neither a known kind of source nor exempt; "
             f"say which in tools/spdx_lines.py")


def lacks_line(path):
    with open(ROOT / path, encoding="utf-8", errors="replace") as f:
        head = [f.readline() for _ in range(HEAD_LINES)]
    return not any("SPDX-License-Identifier:" in line for line in head)


def add_line(path, comment):
    text = (ROOT / path).read_text(encoding="utf-8")
    lines = text.split("\n")
    # A #! line, and a man page's coding line, must stay first.
    at = 1 if lines[0].startswith(("#!", '.\\" -*-')) else 0
    lines.insert(at, comment + LINE)
    (ROOT / path).write_text("\n".join(lines), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only list the files without the line")
    args = parser.parse_args()
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, text=True,
                           check=True).stdout.split("\0")
    missing = [(path, comment) for path in filter(None, files)
               if (comment := comment_of(path)) is not None and lacks_line(path)]
    for path, comment in missing:
        if args.check:
            print(f"no SPDX-License-Identifier line: {path}", file=sys.stderr)
        else:
            add_line(path, comment)
            print(f"added: {path}")
    return 1 if args.check and missing else 0


if __name__ == "__main__":
    sys.exit(main())
