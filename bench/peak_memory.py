# SPDX-License-Identifier: MIT
# Peak resident memory of whole pelmora-test runs on replies of awkward
# shapes, served gzip by a local HTTPS server, with no memory cap.
#
#   python3 bench/peak_memory.py [--as=BYTES] [SHAPE...]    default: every shape below
#
# --as=BYTES runs it under that cap of address space (prlimit), as a small
# host would.
# PELMORA_TEST_BIN names the executable (default build/pelmora-test). The
# peak is the process's high-water mark of resident memory as the kernel
# hands it to its parent (wait4, through /usr/bin/time), so the run is
# started from a small process of its own.
import os
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from https_server import HttpsServer, Reply  # noqa: E402
from pki import Pki  # noqa: E402

MIB = 1 << 20


def one_record(field, unit, count):
    """The envelope, one record whose `field` is `unit` repeated `count` times."""
    return [b'{"code":0,"data":[{"' + field + b'":"', (unit, count), b'"}]}']


def empty_records(count):
    return [b'{"code":0,"data":[', (b"{},", count - 1), b"{}]}"]


# name: (the body in pieces, a piece being bytes or (unit, repeats); environment)
SHAPES = {
    "lines-35m": (one_record(b"currencyCHName", b"a\\n", 35_000_000), {}),
    "lines-350m": (one_record(b"currencyCHName", b"a\\n", 350_000_000), {}),
    "tabs-268m": (one_record(b"cashBuy", b"\\t", 268_000_000), {"TABWIDTH": "32"}),
    "empty-1m": (empty_records(1_000_000), {}),
}


def gzip_of(pieces):
    """The body's plain size and its gzip bytes, made without holding the body."""
    packer = zlib.compressobj(1, zlib.DEFLATED, 31)
    out, size = [], 0
    for piece in pieces:
        if isinstance(piece, tuple):
            unit, repeats = piece
            block = unit * max(1, MIB // len(unit))
            per_block = len(block) // len(unit)
            full, rest = divmod(repeats, per_block)
            for _ in range(full):
                out.append(packer.compress(block))
            out.append(packer.compress(unit * rest))
            size += len(unit) * repeats
        else:
            out.append(packer.compress(piece))
            size += len(piece)
    out.append(packer.flush())
    return size, b"".join(out)


def measure(binary, name, pki, cap):
    pieces, env = SHAPES[name]
    body_bytes, packed = gzip_of(pieces)
    reply = Reply(200, [("Content-Encoding", "gzip")], packed)
    with HttpsServer(pki.localhost, reply) as server, tempfile.NamedTemporaryFile() as report, \
            tempfile.TemporaryFile() as errors:
        environment = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color", "TZ": "UTC",
                       "PELMORA_TEST_ORIGIN": server.origin, "PELMORA_TEST_ROOTS": str(pki.root.cert), **env}
        command = ["/usr/bin/time", "-f", "%M", "-o", report.name, *cap, binary]
        start = time.monotonic()
        # The table can take gigabytes: its lines are counted, not kept. The
        # error line goes to a file, so that neither pipe waits on the other.
        with subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=errors) as run:
            lines = sum(block.count(b"\n") for block in iter(lambda: run.stdout.read(MIB), b""))
        errors.seek(0)
        error = errors.read()
        seconds = time.monotonic() - start
        peak = int(Path(report.name).read_text().split()[-1]) * 1024
    outcome = error.decode("utf-8", "replace").strip().split("错误：", 1)[-1] if error else f"printed {lines} lines"
    print(f"{name}: body {body_bytes / MIB:.1f} MiB (gzip {len(packed) / 1e6:.2f} MB), "
          f"peak {peak / MIB:.1f} MiB = {peak / body_bytes:.2f} x body, {seconds:.1f} s: {outcome}",
          flush=True)


def main():
    binary = os.environ.get("PELMORA_TEST_BIN", "build/pelmora-test")
    names = sys.argv[1:]
    cap = []
    if names and names[0].startswith("--as="):
        cap = ["prlimit", names.pop(0), "--"]
    names = names or list(SHAPES)
    unknown = [name for name in names if name not in SHAPES]
    if unknown:
        sys.exit(f"peak_memory.py: unknown shape {unknown[0]!r} (one of {', '.join(SHAPES)})")
    with tempfile.TemporaryDirectory(prefix="pelmora-peak-") as directory:
        pki = Pki(directory)
        for name in names:
            measure(binary, name, pki, cap)


if __name__ == "__main__":
    main()
