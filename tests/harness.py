# SPDX-License-Identifier: MIT
# Runs the pelmora executables with a clean, explicit environment against
# local servers, and holds the exact texts the process tests expect.
import atexit
import functools
import os
import re
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

from https_server import HttpsServer
from pki import Pki

PRODUCT = os.environ.get("PELMORA_BIN", "")
TEST_BUILD = os.environ.get("PELMORA_TEST_BIN", "")
# Runs executables of another architecture, e.g. "qemu-arm-static -L /usr/arm-linux-gnueabihf";
# the program name is handed over with the emulator's -0 option.
EMULATOR = os.environ.get("PELMORA_EMULATOR", "").split()
# Built with AddressSanitizer, whose shadow memory no memory cap leaves room for.
ADDRESS_SANITIZER = os.environ.get("PELMORA_ADDRESS_SANITIZER") == "1"
WEB_ORIGIN = os.environ.get("PELMORA_WEB_ORIGIN", "")
AUTHOR_SITE = os.environ.get("PELMORA_AUTHOR_SITE", "")
AUTHOR_IM = os.environ.get("PELMORA_AUTHOR_IM", "")
AUTHOR_EMAIL = os.environ.get("PELMORA_AUTHOR_EMAIL", "")

SERVICE_PATH = "/exchanges/ns/getLatest"
# A reply the service may give: it fails the query with this cause, which
# shows that the reply reached the tool whole.
CODE_ONE = '{"code":1,"message":"x"}'
CODE_ONE_CAUSE = f"resp code is 1, body is {CODE_ONE}"
RUN_TIMEOUT = 20

RULE = "+------+------+------------+------------+------------+------------+----------+\n"
LABELS = "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 | 发布时间 |\n"
NOTES = ("备注：\n"
         "1. 单位：人民币/100外币。\n"
         "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n")
EMPTY_TABLE = RULE + LABELS + RULE + NOTES

ERROR_LINE = re.compile(
    r"(\d{4})/(\d\d)/(\d\d) (\d\d):(\d\d):(\d\d) 获取Halvoran牌价错误：(.*)\r\n", re.DOTALL)


def about_block():
    dashes = "-" * 40
    return (f"welcome to our website {AUTHOR_SITE}\n{dashes}\n软件名称：Pelmora\n"
            f"腾讯扣扣：{AUTHOR_IM}\n电子邮箱：{AUTHOR_EMAIL}\n{dashes}\n").encode()


def help_text(program):
    return f"Usage of {program}:\n  -author\n    \t\n".encode()


def expected_request(host):
    """The request exactly as the rate service receives it."""
    lines = [
        f"POST {SERVICE_PATH} HTTP/1.1",
        f"Host: {host}",
        "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
        "(KHTML, like Gecko) Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76",
        "Content-Length: 0",
        "Accept: */*",
        "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6",
        "Connection: keep-alive",
        "Content-Type: application/json",
        "Dnt: 1",
        f"Origin: {WEB_ORIGIN}",
        f"Referer: {WEB_ORIGIN}/",
        'Sec-Ch-Ua: "Chromium";v="116", "Not)A;Brand";v="24", "Microsoft Edge";v="116"',
        "Sec-Ch-Ua-Mobile: ?0",
        'Sec-Ch-Ua-Platform: "Windows"',
        "Sec-Fetch-Dest: empty",
        "Sec-Fetch-Mode: cors",
        "Sec-Fetch-Site: same-site",
        "Accept-Encoding: gzip",
    ]
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


@functools.cache
def pki():
    """One PKI per test process, removed when it ends."""
    directory = tempfile.TemporaryDirectory(prefix="pelmora-pki-")
    atexit.register(directory.cleanup)
    return Pki(directory.name)


def serve(respond, credential=None, **options):
    """A local HTTPS server answering with `respond`, with the test PKI's
    localhost chain unless another credential is given."""
    return HttpsServer(credential or pki().localhost, respond, **options)


@dataclass
class Run:
    status: int
    stdout: bytes
    stderr: bytes
    seconds: float
    # With peak=True: the most resident memory the process held, in bytes.
    peak: int = 0


def run(binary, args=(), env=None, argv0=None, cwd=None, closed=(), limits=(), wrapper=(), gone=(),
        peak=False):
    """Runs `binary` in `cwd`, by default an empty working directory, with
    only the variables below and `env` (a None value removes a variable),
    with the standard descriptors in `closed` closed (not with `argv0`),
    those of 1 and 2 in `gone` on pipes whose reader has gone,
    under the resource `limits` of prlimit (e.g. ["--as=536870912"]), and
    through `wrapper`, a command that runs the command line after it, e.g. in
    another namespace (the program name is then the binary's).
    With `peak`, the process's peak resident memory is taken: its high-water
    mark (VmHWM), which the kernel hands to the parent as the process ends
    (wait4's ru_maxrss). The parent is GNU time, small and forked apart from
    this process, whose own memory would otherwise count (an emulator's
    memory counts)."""
    environment = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LANG": "C.UTF-8",
                   "TERM": "xterm-256color"}
    for name, value in (env or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = str(value)
    with tempfile.TemporaryDirectory(prefix="pelmora-cwd-") as empty:
        cwd = cwd or empty
        environment.setdefault("HOME", empty)
        start = time.monotonic()
        if EMULATOR:
            command, executable = [*wrapper, *EMULATOR, "-0", argv0 or binary, binary, *args], None
        elif wrapper:
            assert argv0 is None, "a wrapper runs the binary under its own name"
            command, executable = [*wrapper, binary, *args], None
        else:
            command, executable = [argv0 or binary, *args], binary
        if closed:
            # The shell closes them and becomes the program.
            redirections = " ".join(f"{fd}<&-" for fd in closed)
            command, executable = ["/bin/sh", "-c", f'exec "$@" {redirections}', "sh", *command], None
        if limits:
            command, executable = ["prlimit", *limits, "--", executable or command[0], *command[1:]], None
        report = None
        if peak:
            assert argv0 is None, "the peak is taken of the binary under its own name"
            report = tempfile.NamedTemporaryFile(prefix="pelmora-peak-")
            command, executable = ["time", "-f", "%M", "-o", report.name, *command], None
        outputs = []
        for fd in (1, 2):
            if fd in gone:
                reader, writer = os.pipe()
                os.close(reader)
                outputs.append(writer)
            else:
                outputs.append(subprocess.PIPE)
        try:
            done = subprocess.run(command, executable=executable, env=environment, cwd=cwd,
                                  stdout=outputs[0], stderr=outputs[1], timeout=RUN_TIMEOUT)
            # In KiB, after any line time writes about how the command ended.
            peak_bytes = int(Path(report.name).read_text().split()[-1]) * 1024 if report else 0
        finally:
            for output in outputs:
                if output != subprocess.PIPE:
                    os.close(output)
            if report:
                report.close()
    return Run(done.returncode, done.stdout or b"", done.stderr or b"", time.monotonic() - start, peak_bytes)


def query(server, args=(), env=None, roots=None, cwd=None, closed=(), limits=(), gone=(), peak=False):
    """Runs pelmora-test against `server`, trusting the test root unless
    `roots` names another file."""
    settings = {"PELMORA_TEST_ORIGIN": server.origin,
                "PELMORA_TEST_ROOTS": roots or pki().root.cert}
    settings.update(env or {})
    return run(TEST_BUILD, args, settings, cwd=cwd, closed=closed, limits=limits, gone=gone, peak=peak)


def write_file(name, data):
    """A file in the PKI's temporary directory."""
    path = Path(pki().dir) / name
    path.write_bytes(data.encode() if isinstance(data, str) else data)
    return path


class ProcessTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        if not (PRODUCT and TEST_BUILD):
            raise unittest.SkipTest("PELMORA_BIN and PELMORA_TEST_BIN are not set")
        pki()

    def assertFailedQuery(self, result):
        """Checks the shape of a failed query and returns the error's cause."""
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.status, 0)
        match = ERROR_LINE.fullmatch(result.stderr.decode("utf-8", "replace"))
        self.assertIsNotNone(match, result.stderr)
        return match.group(7)

    def assertTransportFailure(self, result, url):
        """A failure before any reply: the cause follows 'Post "url": '."""
        cause = self.assertFailedQuery(result)
        prefix = f'Post "{url}": '
        self.assertTrue(cause.startswith(prefix) and len(cause) > len(prefix), cause)
        return cause[len(prefix):]

    def assertBodyFailure(self, result):
        """A failure after the reply arrived (reading or decoding its body):
        the cause has no "Post" prefix."""
        cause = self.assertFailedQuery(result)
        self.assertTrue(cause)
        self.assertFalse(cause.startswith("Post "), cause)
        self.assertNotIn("resp code", cause)
        return cause

    def assertPrinted(self, result, stdout):
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(result.stdout.decode("utf-8", "replace"), stdout)
