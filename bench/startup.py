# SPDX-License-Identifier: MIT
# Start-up cost as whole processes against peers run in the same session: CPU
# time (wait4, perf stat) over alternating pairs, and instructions (callgrind).
#
#   python3 bench/startup.py RUNS NOTHING PELMORA PELMORA_TEST ONE_ROOT_PEM  (see startup.sh)
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile

# What start-up may cost, as ratios of medians.
AUTHOR_VERSUS_NOTHING = 1.5
BUNDLE_VERSUS_ONE_ROOT = 1.2

ENV = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TZ": "UTC", "TERM": "xterm-256color",
       "HOME": "/nonexistent"}


def cpu_seconds(argv, env):
    """User plus system CPU time of one run from wait4, exec and exit included;
    its output is discarded."""
    with open(os.devnull, "wb") as sink:
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, sink.fileno(), 1), (os.POSIX_SPAWN_DUP2, sink.fileno(), 2)])
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"startup.py: {argv} ended with status {status}")
    return usage.ru_utime + usage.ru_stime


def task_clock_seconds(argv, env):
    """CPU time of one run as perf stat counts it, from the moment exec
    replaces the process image."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["perf", "stat", "-x", ",", "-e", "task-clock", "-o", report.name, "--", *argv],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        line = next(line for line in report if "task-clock" in line)
    return float(line.split(",")[0]) / 1000


def perf_works():
    return shutil.which("perf") is not None and subprocess.run(
        ["perf", "stat", "-e", "task-clock", "true"], capture_output=True).returncode == 0


def instructions(argv, env):
    """Instructions executed in user space, counted by callgrind."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                          env=env, capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", done.stderr).group(1))


def compare(title, runs, subject, peer, target):
    """Prints the medians and ratios of `subject` and `peer`, each (argv, env),
    under each measure of CPU time, and returns whether the subject's median
    is within `target` times the peer's under all of them."""
    measures = [("CPU time (wait4)", cpu_seconds)]
    if perf_works():
        measures.append(("task-clock (perf stat)", task_clock_seconds))
    print(f"== {title}, target <= {target}")
    holds = True
    for name, measure in measures:
        times = {"subject": [], "peer": []}
        for i in range(runs):
            order = [("subject", subject), ("peer", peer)]
            for who, (argv, env) in order if i % 2 == 0 else reversed(order):
                times[who].append(measure(argv, env))
        subject_ms = statistics.median(times["subject"]) * 1000
        peer_ms = statistics.median(times["peer"]) * 1000
        pair_ratio = statistics.median(s / p for s, p in zip(times["subject"], times["peer"]))
        ratio = subject_ms / peer_ms
        holds = holds and ratio <= target
        print(f"   {name}, ms, medians of {runs} paired runs: {subject_ms:.3f} vs {peer_ms:.3f}"
              f"  ratio {ratio:.2f} (median of pair ratios {pair_ratio:.2f})"
              f"  {'holds' if ratio <= target else 'MISSES'}")
    if not perf_works():
        print("   task-clock: perf stat is not available")
    if shutil.which("valgrind"):
        subject_ir, peer_ir = instructions(*subject), instructions(*peer)
        print(f"   instructions (callgrind): {subject_ir:,} vs {peer_ir:,}"
              f"  ratio {subject_ir / peer_ir:.2f}")
    else:
        print("   instructions: valgrind is not installed")
    return holds


def failed_query_cause(argv, env):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, check=True)
    return done.stderr.strip()


def main():
    runs = int(sys.argv[1])
    nothing, product, test_build, one_root = sys.argv[2:6]
    verdicts = [compare("pelmora -author / static do-nothing program", runs,
                        ([product, "-author"], ENV), ([nothing], ENV), AUTHOR_VERSUS_NOTHING)]

    # Bound but not listening: every connection is refused at once, and no
    # other process can take the port while the runs last.
    with socket.socket() as closed:
        closed.bind(("127.0.0.1", 0))
        origin = f"https://127.0.0.1:{closed.getsockname()[1]}"
        bundle_env = {**ENV, "PELMORA_TEST_ORIGIN": origin}
        one_root_env = {**bundle_env, "PELMORA_TEST_ROOTS": one_root}
        for env in (bundle_env, one_root_env):
            cause = failed_query_cause([test_build], env)
            if f'Post "{origin}/' not in cause:
                sys.exit(f"startup.py: the query did not fail at the connection: {cause}")
        print(f"failed query: {cause}")
        verdicts.append(compare("query to a closed port: compiled-in bundle / one-root file",
                                runs, ([test_build], bundle_env), ([test_build], one_root_env),
                                BUNDLE_VERSUS_ONE_ROOT))
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
