# The one 5-second deadline over the whole exchange: a service that never
# answers, a body that arrives too slowly or inflates to hundreds of MiB, a
# name server that never answers. Not a speed test.
import errno
import gzip
import itertools
import os
import random
import shutil
import socket
import subprocess
import time
import unittest

from harness import SERVICE_PATH, TEST_BUILD, ProcessTest, pki, query, run, serve, write_file
from https_server import Reply, redirect

# Wide bounds around the 5 s deadline: a loaded machine may be slow to start.
EARLIEST, LATEST = 4.5, 8.0
# Where large work must look at the deadline, it ends closer.
CLOSE = 6.5
MIB = 1 << 20


class Deadline(ProcessTest):
    def test_service_that_never_answers(self):
        with serve(Reply(silent=True)) as server:
            result = query(server)
            self.assertTransportFailure(result, server.url(SERVICE_PATH))
        self.assertTrue(EARLIEST <= result.seconds <= LATEST, result.seconds)

    def test_body_that_drips_past_the_deadline(self):
        # Headers at once, then one byte every half second: the body would take 11 s.
        reply = Reply(200, [("Content-Type", "application/json")], b'{"code":0,"data":[]}  ',
                      drip_interval=0.5)
        with serve(reply) as server:
            result = query(server)
        self.assertBodyFailure(result)
        self.assertTrue(EARLIEST <= result.seconds <= LATEST, result.seconds)

    def test_deadline_holds_while_large_bodies_inflate(self):
        # A gzip member inflating to 64 MiB every 0.4 s: about 640 MiB by
        # the deadline, below the body ceiling.
        member = gzip.compress(b" " * (64 * MIB), 1, mtime=0)
        reply = Reply(200, [("Content-Encoding", "gzip")], b"", length=False,
                      stream=itertools.repeat((0.4, member)))
        with serve(reply) as server:
            result = query(server)
        cause = self.assertBodyFailure(result)
        self.assertTrue(EARLIEST <= result.seconds <= CLOSE, (result.seconds, cause))

    def test_deadline_spans_redirects(self):
        # Every hop answers after about a second: the deadline passes while
        # the fifth or sixth request waits, not after five seconds per hop.
        def respond(request):
            time.sleep(1.0)
            return redirect(302, f"/hop/{request.index + 1}")

        with serve(respond) as server:
            result = query(server)
        cause = self.assertFailedQuery(result)
        self.assertTrue(cause.startswith(f'Post "{server.url("/hop/")}'), cause)
        self.assertTrue(EARLIEST <= result.seconds <= LATEST, result.seconds)
        self.assertLess(len(server.requests), 8)


def silent_name_server():
    """A UDP socket on port 53 of a free loopback address that takes queries
    and never answers them."""
    for _ in range(50):
        address = f"127.{random.randint(1, 254)}.{random.randint(0, 255)}.{random.randint(1, 254)}"
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            server.bind((address, 53))
            return server
        except OSError as error:
            server.close()
            if error.errno != errno.EADDRINUSE:
                raise
    raise RuntimeError("no free loopback address for a name server")


def mount_namespace_problem():
    """Why /etc/resolv.conf cannot be replaced for one run, or None."""
    if os.geteuid() != 0:
        return "replacing /etc/resolv.conf in a mount namespace needs root"
    if shutil.which("unshare") is None:
        return "unshare is not installed"
    probe = subprocess.run(["unshare", "--mount", "true"], capture_output=True, check=False)
    if probe.returncode != 0:
        return f"unshare --mount fails here: {probe.stderr.decode(errors='replace').strip()}"
    return None


class NameResolution(ProcessTest):
    def test_name_server_that_never_answers(self):
        # The resolver alone would wait 15 s; the run must end with the deadline.
        problem = mount_namespace_problem()
        if problem:
            self.skipTest(problem)
        with silent_name_server() as name_server:
            address = name_server.getsockname()[0]
            resolv_conf = write_file("resolv.conf",
                                     f"nameserver {address}\noptions timeout:15 attempts:1\n")
            # The service's host is in no hosts file: only the name server can answer.
            origin = "https://rates.pelmora.test:8443"
            wrapper = ["unshare", "--mount", "sh", "-c",
                       'mount --bind "$0" /etc/resolv.conf && exec "$@"', resolv_conf]
            result = run(TEST_BUILD, env={"PELMORA_TEST_ORIGIN": origin,
                                          "PELMORA_TEST_ROOTS": pki().root.cert},
                         wrapper=wrapper)
            name_server.setblocking(False)
            question = name_server.recv(512)
        self.assertIn(b"\x05rates\x07pelmora\x04test\x00", question)
        self.assertTransportFailure(result, origin + SERVICE_PATH)
        self.assertTrue(EARLIEST <= result.seconds <= LATEST, result.seconds)


if __name__ == "__main__":
    unittest.main()
