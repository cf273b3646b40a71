# SPDX-License-Identifier: MIT
# The one 5-second deadline over the whole exchange: a service that never
# answers, a body that arrives too slowly or inflates to hundreds of MiB (a
# name server that never answers: test_resolver). Not a speed test.
import gzip
import itertools
import time
import unittest

from harness import SERVICE_PATH, ProcessTest, query, serve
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


if __name__ == "__main__":
    unittest.main()
