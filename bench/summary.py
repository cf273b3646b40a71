# SPDX-License-Identifier: MIT
# Turns compare.sh's paired runs and memory readings into ratios and says
# which targets hold.
#
#   python3 bench/summary.py RESULTS_DIR COUNT...
import json
import sys
from pathlib import Path

# Per record count: the most pelmora-test may take against the floor (the
# bare transfer, then one write per table line) or against bare curl, and
# how many times faster than the Python peer it must be.
MOST_PER_FLOOR = {100_000: 1.25, 1_000_000: 1.25}
MOST_PER_CURL = {25: 0.5}
LEAST_PYTHON_PER_PELMORA = {10_000: 10.0, 100_000: 10.0, 1_000_000: 10.0}
PEAK_PER_BODY = 1.3          # at 1,000,000 records
BYTES_PER_EMPTY_RECORD = 160  # beyond the body


def main():
    out = Path(sys.argv[1])
    counts = [int(c) for c in sys.argv[2:]]
    services = json.loads((out / "ready.json").read_text())["services"]
    verdicts = []
    print(f"{'records':>9} {'body MB':>8} {'gzip MB':>8} {'pelmora ms':>11} {'floor ms':>9} {'curl ms':>8} "
          f"{'jq ms':>8} {'python ms':>10} {'pel/floor':>9} {'pel/curl':>9} {'jq/pel':>7} {'py/pel':>7} "
          f"{'peak/body':>9} {'peak MB':>8}")
    for count in counts:
        runs = json.loads((out / f"paired-{count}.json").read_text())
        body = services[str(count)]["body_bytes"]
        packed = services[str(count)]["gzip_bytes"]
        pelmora = runs["pelmora-test"]
        # Every ratio is per round against pelmora-test, the first command.
        versus_curl = 1 / runs["curl"]["wall_ratio"]
        versus_floor = 1 / runs["floor"]["wall_ratio"]
        versus_jq = runs["jq"]["wall_ratio"]
        versus_python = runs["python"]["wall_ratio"] if "python" in runs else None
        peak = pelmora["peak_rss_kib"] * 1024
        ms = lambda name: f"{runs[name]['wall'] * 1e3:.1f}" if name in runs else "-"  # noqa: E731
        print(f"{count:>9} {body / 1e6:>8.2f} {packed / 1e6:>8.2f} {ms('pelmora-test'):>11} {ms('floor'):>9} "
              f"{ms('curl'):>8} {ms('jq'):>8} {ms('python'):>10} {versus_floor:>9.2f} {versus_curl:>9.2f} "
              f"{versus_jq:>7.1f} {'-' if versus_python is None else f'{versus_python:.1f}':>7} "
              f"{peak / body:>9.2f} {peak / 1e6:>8.1f}")
        if count in MOST_PER_FLOOR:
            most = MOST_PER_FLOOR[count]
            verdicts.append((f"{count} records: pelmora-test / floor <= {most} ({versus_floor:.2f})",
                             versus_floor <= most))
        if count in MOST_PER_CURL:
            most = MOST_PER_CURL[count]
            verdicts.append((f"{count} records: pelmora-test / curl <= {most} ({versus_curl:.2f})",
                             versus_curl <= most))
        if count in LEAST_PYTHON_PER_PELMORA:
            least = LEAST_PYTHON_PER_PELMORA[count]
            verdicts.append((f"{count} records: python / pelmora-test >= {least} ({versus_python:.1f})",
                             versus_python >= least))
        if count == 1_000_000:
            verdicts.append((f"1000000 records: peak <= {PEAK_PER_BODY} x body ({peak / body:.2f})",
                             peak / body <= PEAK_PER_BODY))

    empty = json.loads((out / "memory-empty1000000.json").read_text())["pelmora-test"]
    small = json.loads((out / "memory-25.json").read_text())["pelmora-test"]
    empty_body = services["empty1000000"]["body_bytes"]
    per_record = ((empty["peak_rss_kib"] - small["peak_rss_kib"]) * 1024 - empty_body) / 1_000_000
    print(f"\n1,000,000 empty records: {empty_body / 1e6:.1f} MB of JSON, peak "
          f"{empty['peak_rss_kib'] * 1024 / 1e6:.1f} MB against {small['peak_rss_kib'] * 1024 / 1e6:.1f} MB "
          f"for 25 records: {per_record:.0f} bytes per record beyond the body")
    verdicts.append((f"empty record: <= {BYTES_PER_EMPTY_RECORD} bytes beyond the body ({per_record:.0f})",
                     per_record <= BYTES_PER_EMPTY_RECORD))
    print()
    for text, holds in verdicts:
        print(f"{'holds ' if holds else 'MISSES'}  {text}")


if __name__ == "__main__":
    main()
