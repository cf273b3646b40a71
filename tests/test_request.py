# SPDX-License-Identifier: MIT
# The rate request as it arrives at the service: every byte of the request
# line and header block, sent once over one connection, and nothing after it.
import unittest

from harness import CODE_ONE, EMPTY_TABLE, ProcessTest, expected_request, query, serve
from https_server import json_reply


class RateRequest(ProcessTest):
    def test_request_bytes(self):
        with serve(json_reply('{"code":1}')) as server:
            result = query(server)
        self.assertEqual(self.assertFailedQuery(result), 'resp code is 1, body is {"code":1}')
        self.assertEqual(len(server.connections), 1)
        [request] = server.requests
        self.assertEqual(request.raw.decode(), expected_request(f"localhost:{server.port}").decode())


class ClosedStandardStreams(ProcessTest):
    """Started with standard descriptors closed, the run must not let its
    socket become one of them: the table or the error line written there
    would reach the service, outside TLS."""

    def test_nothing_reaches_the_service_after_the_request(self):
        replies = [("table", json_reply('{"code":0,"data":[]}'), EMPTY_TABLE.encode()),
                   ("error line", json_reply(CODE_ONE), b"")]
        for closed in [(0, 1, 2), (1, 2), (2,), (0,)]:
            for name, reply, printed in replies:
                with self.subTest(name, closed=closed):
                    with serve(reply) as server:
                        result = query(server, closed=closed)
                    self.assertEqual(result.status, 0)
                    self.assertEqual(result.stdout, b"" if 1 in closed else printed)
                    if 2 not in closed:
                        self.assertEqual(bool(result.stderr), name == "error line")
                    [connection] = server.connections
                    self.assertEqual(connection.outside_tls, b"")
                    [request] = connection.requests
                    self.assertEqual(request.raw, expected_request(f"localhost:{server.port}"))


if __name__ == "__main__":
    unittest.main()
