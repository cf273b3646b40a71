# The rate request as it arrives at the service: every byte of the request
# line and header block, sent once over one connection.
import unittest

from harness import ProcessTest, expected_request, query, serve
from https_server import json_reply


class RateRequest(ProcessTest):
    def test_request_bytes(self):
        with serve(json_reply('{"code":1}')) as server:
            result = query(server)
        self.assertEqual(self.assertFailedQuery(result), 'resp code is 1, body is {"code":1}')
        self.assertEqual(len(server.connections), 1)
        [request] = server.requests
        self.assertEqual(request.raw.decode(), expected_request(f"localhost:{server.port}").decode())


if __name__ == "__main__":
    unittest.main()
