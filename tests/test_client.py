# SPDX-License-Identifier: MIT
# Reply handling of the HTTPS client: content codings, framing (chunks and
# their trailer, a header block cut off), the size limit of the reply header
# block, and proxy variables that must change nothing.
import gzip
import unittest
import zlib

from harness import (CODE_ONE, CODE_ONE_CAUSE, SERVICE_PATH, ProcessTest, expected_request,
                     query, serve)
from https_server import Reply, TcpTrap, chunked_reply, gzip_reply, json_reply

MIB = 1 << 20


class ContentCoding(ProcessTest):
    def test_gzip_reply_is_inflated(self):
        for coding in ("gzip", "GZip"):
            with self.subTest(coding=coding), serve(gzip_reply(CODE_ONE, coding)) as server:
                self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)

    def test_reply_marked_gzip_that_is_not_gzip_fails_while_reading(self):
        reply = json_reply(CODE_ONE, headers=[("Content-Encoding", "gzip")])
        with serve(reply) as server:
            cause = self.assertBodyFailure(query(server))
        self.assertNotIn(CODE_ONE, cause)

    def test_other_codings_pass_through_undecoded(self):
        with self.subTest(coding="br"), \
                serve(json_reply(CODE_ONE, headers=[("Content-Encoding", "br")])) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)
        deflated = json_reply(zlib.compress(CODE_ONE.encode()),
                              headers=[("Content-Encoding", "deflate")])
        with self.subTest(coding="deflate"), serve(deflated) as server:
            # Undecoded, the compressed bytes are no JSON value.
            self.assertBodyFailure(query(server))


class ReplyFraming(ProcessTest):
    def test_body_ended_by_closing_the_connection(self):
        with serve(Reply(200, [], CODE_ONE.encode(), length=False)) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)

    def test_chunked_bodies(self):
        gzipped = gzip.compress(CODE_ONE.encode(), mtime=0)
        cases = [("plain", chunked_reply(CODE_ONE, 5)),
                 ("gzip", chunked_reply(gzipped, 7, [("Content-Encoding", "gzip")]))]
        for name, reply in cases:
            with self.subTest(name), serve(reply) as server:
                self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)

    def test_trailer_fields_do_not_frame_the_reply(self):
        padding = [(f"X-Padding-{i}", "p" * 4000) for i in range(11 * MIB // 4000)]
        cases = [("conflicting Content-Length fields", [("Content-Length", "1"), ("Content-Length", "2")]),
                 ("more than ten mebibytes", padding),
                 ("a field of a mebibyte", [("X-Padding", "p" * MIB)])]
        for name, trailer in cases:
            with self.subTest(name), serve(chunked_reply(CODE_ONE, 5, trailer=trailer)) as server:
                self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)

    def test_reply_ended_within_its_header_block_fails_the_request(self):
        heads = [b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n",
                 b"HTTP/1.1 200 OK\r\n",
                 b"HTTP/1.1 200 OK\r\nContent-Type: appl",
                 b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n"]
        for head in heads:
            with self.subTest(head=head), serve(Reply(raw_head=head, length=False)) as server:
                cause = self.assertTransportFailure(query(server), server.url(SERVICE_PATH))
                self.assertEqual(cause, "reply ended before its header block was complete")

    def test_malformed_reply_fails_the_request(self):
        heads = [b"HTTP/1.1 1000 OK\r\nContent-Length: 2\r\n\r\n",
                 b"HTTP/1.1 200 OK\r\nContent-Length: 24\r\nContent-Length: 25\r\n\r\n",
                 b"HTTP/1.1 200 OK\r\nContent-Length: 0x18\r\n\r\n",
                 b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\nConnection: upgrade\r\n\r\n"]
        for head in heads:
            with self.subTest(head=head), \
                    serve(Reply(body=CODE_ONE.encode(), raw_head=head)) as server:
                self.assertTransportFailure(query(server), server.url(SERVICE_PATH))

    def test_what_the_server_sent_reaches_the_error_line_escaped(self):
        # libcurl's own message repeats the field's value.
        head = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: \x1b]0;title\x07\x1b[2J\r\nContent-Length: 24\r\n\r\n"
        with serve(Reply(body=CODE_ONE.encode(), raw_head=head)) as server:
            cause = self.assertFailedQuery(query(server))
        self.assertFalse(any(ord(c) < 0x20 or ord(c) == 0x7F for c in cause), cause)
        self.assertIn("\\x1b]0;title\\a\\x1b[2J", cause)


class HeaderBlockLimit(ProcessTest):
    def test_one_mebibyte_field_is_accepted(self):
        reply = json_reply(CODE_ONE, headers=[("X-Padding", "p" * MIB)])
        with serve(reply) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)

    def test_header_block_over_ten_mebibytes_fails(self):
        fields = [(f"X-Padding-{i}", "p" * (64 * 1024)) for i in range(161)]
        with serve(json_reply(CODE_ONE, headers=fields)) as server:
            result = query(server)
        self.assertTransportFailure(result, server.url("/exchanges/ns/getLatest"))


class Proxies(ProcessTest):
    def test_proxy_variables_are_ignored(self):
        for scheme in ("http://", "socks5h://", ""):
            with self.subTest(scheme=scheme), TcpTrap() as proxy, \
                    serve(json_reply(CODE_ONE)) as server:
                env = {name: f"{scheme}127.0.0.1:{proxy.port}" for name in
                       ("http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy")}
                env["NO_PROXY"] = "example.invalid"
                result = query(server, env=env)
            self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
            self.assertEqual(proxy.connection_count, 0)
            [request] = server.requests
            self.assertEqual(request.raw, expected_request(f"localhost:{server.port}"))


if __name__ == "__main__":
    unittest.main()
