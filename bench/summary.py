# Turns compare.sh's hyperfine exports and peak-memory files into ratios and
# says which targets hold.
#
#   python3 bench/summary.py RESULTS_DIR COUNT...
import json
import sys
from pathlib import Path


def main():
    out = Path(sys.argv[1])
    counts = [int(c) for c in sys.argv[2:]]
    services = json.loads((out / "ready.json").read_text())["services"]
    verdicts = []
    print(f"{'records':>9} {'body MB':>8} {'gzip MB':>8} {'pelmora ms':>11} {'curl ms':>9} "
          f"{'python ms':>10} {'pel/curl':>9} {'py/pel':>7} {'RSS/body':>9} "
          f"{'RSS pel MB':>10} {'RSS curl MB':>11} {'RSS py MB':>10}")
    for count in counts:
        results = json.loads((out / f"hyperfine-{count}.json").read_text())["results"]
        median = {r["command"]: r["median"] for r in results}
        rss = dict(line.split() for line in (out / f"rss-{count}.txt").read_text().splitlines())
        rss_mb = {name: int(kib) * 1024 / 1e6 for name, kib in rss.items()}
        body = services[str(count)]["body_bytes"]
        packed = services[str(count)]["gzip_bytes"]
        versus_curl = median["pelmora-test"] / median["curl"]
        versus_python = median["python"] / median["pelmora-test"] if "python" in median else None
        rss_ratio = int(rss["pelmora-test"]) * 1024 / body

        def ms(name):
            return f"{median[name] * 1000:.1f}" if name in median else "-"

        def mb(name):
            return f"{rss_mb[name]:.1f}" if name in rss_mb else "-"

        print(f"{count:>9} {body / 1e6:>8.2f} {packed / 1e6:>8.2f} {ms('pelmora-test'):>11} "
              f"{ms('curl'):>9} {ms('python'):>10} {versus_curl:>9.2f} "
              f"{'-' if versus_python is None else f'{versus_python:.1f}':>7} "
              f"{rss_ratio:>9.2f} {mb('pelmora-test'):>10} {mb('curl'):>11} {mb('python'):>10}")
        if count == 25:
            verdicts.append(("25 records: pelmora-test / curl <= 1.0", versus_curl <= 1.0))
        if count == 1_000_000:
            verdicts.append(("1M records: pelmora-test / curl <= 2.0", versus_curl <= 2.0))
            verdicts.append(("1M records: python / pelmora-test >= 10", versus_python >= 10))
            verdicts.append(("1M records: peak RSS < 2.5 x body", rss_ratio < 2.5))
    print()
    for text, holds in verdicts:
        print(f"{'holds' if holds else 'MISSES'}  {text}")


if __name__ == "__main__":
    main()
