# SPDX-License-Identifier: MIT
# Whole-process comparison by paired runs: each round runs every command once,
# in turn, so that a machine that slows down or speeds up weighs on all alike.
#
#   python3 bench/paired.py --runs N [--warmup W] [--json FILE] NAME=COMMAND...
#
# COMMAND runs with standard output to /dev/null (standard error kept): by
# /bin/sh when it holds a pipe or another shell operator, else directly, so
# that a shell's own start does not weigh on small commands. Per command it
# prints the median wall time and the median CPU time (user plus system,
# from wait4), with --rss the largest peak resident memory of three more runs
# under /usr/bin/time (a child forked from this script would count the
# script's own memory), and per command after the first the median over
# rounds of its time divided by the first command's time in the same round.
import argparse
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def argv(command):
    if any(c in command for c in "|&;<>()$`"):
        return ["/bin/sh", "-c", command]
    return shlex.split(command)


def run_once(command):
    start = time.perf_counter()
    process = subprocess.Popen(argv(command), stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"paired.py: '{command}' ended with status {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_rss_kib(command):
    """The largest peak resident memory of three runs, in KiB."""
    peak = 0
    with tempfile.NamedTemporaryFile("r") as report:
        for _ in range(3):
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv(command)],
                           stdout=subprocess.DEVNULL, check=True)
            report.seek(0)
            peak = max(peak, int(report.read().split()[-1]))
    return peak


def measure(commands, runs, warmup, rss):
    for _ in range(warmup):
        for command in commands.values():
            run_once(command)
    samples = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            samples[name].append(run_once(command))
    first = next(iter(commands))
    results = {}
    for name, runs_of in samples.items():
        results[name] = {
            "wall": statistics.median(s[0] for s in runs_of),
            "cpu": statistics.median(s[1] for s in runs_of),
            "peak_rss_kib": peak_rss_kib(commands[name]) if rss else None,
            "wall_ratio": statistics.median(s[0] / f[0] for s, f in zip(runs_of, samples[first])),
            "cpu_ratio": statistics.median(s[1] / f[1] for s, f in zip(runs_of, samples[first])),
        }
    return results


def main():
    parser = argparse.ArgumentParser(description="Whole-process comparison by paired runs.")
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--rss", action="store_true", help="also measure peak resident memory")
    parser.add_argument("--json", help="also write the results to this file")
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    commands = dict(c.split("=", 1) for c in args.commands)
    results = measure(commands, args.runs, args.warmup, args.rss)
    first = next(iter(commands))
    print(f"{'command':<16} {'wall ms':>9} {'cpu ms':>9} {'peak MB':>8}  per round against {first}")
    for name, r in results.items():
        ratio = "" if name == first else f"wall x{r['wall_ratio']:.2f}  cpu x{r['cpu_ratio']:.2f}"
        peak = "-" if r["peak_rss_kib"] is None else f"{r['peak_rss_kib'] * 1024 / 1e6:.1f}"
        print(f"{name:<16} {r['wall'] * 1e3:>9.1f} {r['cpu'] * 1e3:>9.1f} {peak:>8}  {ratio}")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(results, out, indent=1)


if __name__ == "__main__":
    main()
