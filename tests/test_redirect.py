# SPDX-License-Identifier: MIT
# Redirects followed by the client: method and header fields of follow-up
# requests, relative Locations, the ten-request limit, replies without Location,
# Locations shown in messages.
import unittest

from harness import (CODE_ONE, CODE_ONE_CAUSE, SERVICE_PATH, TEST_BUILD, ProcessTest, expected_request,
                     pki, query, run, serve)
from https_server import Reply, TcpTrap, json_reply, redirect, unused_port



def follow_up(host, method, target, with_length):
    """The first request as it is repeated for a redirect."""
    raw = expected_request(host).replace(f"POST {SERVICE_PATH} ".encode(),
                                         f"{method} {target} ".encode())
    return raw if with_length else raw.replace(b"Content-Length: 0\r\n", b"")


def redirect_first(status, location):
    return lambda request: redirect(status, location) if request.index == 0 else json_reply(CODE_ONE)


class Redirects(ProcessTest):
    def test_follow_up_request_method_and_fields(self):
        cases = [(301, "GET", False), (302, "GET", False), (303, "GET", False),
                 (307, "POST", True), (308, "POST", True)]
        for status, method, with_length in cases:
            with self.subTest(status=status), serve(redirect_first(status, "/next")) as server:
                result = query(server)
                self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
                host = f"localhost:{server.port}"
                first, second = server.requests
                self.assertEqual(first.raw, expected_request(host))
                self.assertEqual(second.raw.decode(),
                                 follow_up(host, method, "/next", with_length).decode())

    def test_chain_of_relative_and_absolute_locations(self):
        def respond(request):
            origin = f"localhost:{server.port}"
            hops = {SERVICE_PATH: "/a/b", "/a/b": "c", "/a/c": "../d?x=1",
                    "/d?x=1": f"https://{origin}/e", "/e": f"//{origin}/f"}
            if request.target in hops:
                return redirect(307, hops[request.target])
            return json_reply(CODE_ONE)

        with serve(respond) as server:
            result = query(server)
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        self.assertEqual([(r.method, r.target) for r in server.requests],
                         [("POST", t) for t in (SERVICE_PATH, "/a/b", "/a/c", "/d?x=1", "/e", "/f")])

    def test_redirect_without_location_is_the_reply(self):
        for status in (301, 302, 303, 307, 308):
            with self.subTest(status=status), serve(redirect(status, None, CODE_ONE.encode())) as server:
                result = query(server)
                self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
                self.assertEqual(len(server.requests), 1)

    def test_tenth_request_may_be_the_last(self):
        def respond(request):
            return redirect(302, f"/hop/{request.index + 1}") if request.index < 9 else json_reply(CODE_ONE)

        with serve(respond) as server:
            result = query(server)
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        self.assertEqual(len(server.requests), 10)

    def test_stopped_after_ten_requests(self):
        with serve(lambda request: redirect(303, f"/hop/{request.index + 1}")) as server:
            result = query(server)
        cause = self.assertFailedQuery(result)
        # The request that is not sent is named by the Location as given.
        self.assertEqual(cause, 'Post "/hop/10": stopped after 10 redirects')
        self.assertEqual([r.method for r in server.requests], ["POST"] + ["GET"] * 9)
        # Also when it would have gone to plain http: the limit is reached first.
        plain = "http://127.0.0.1:9/x"
        with serve(lambda request: redirect(303, f"/hop/{request.index + 1}" if request.index < 9 else plain)) \
                as server:
            cause = self.assertFailedQuery(query(server))
        self.assertEqual(cause, f'Post "{plain}": stopped after 10 redirects')

    def test_location_is_quoted_in_messages(self):
        # Control bytes, bytes that are not UTF-8, quotes and backslashes of a
        # Location are shown as escapes: the error stays one line and writes no
        # control to the terminal.
        def head(location):
            return b"HTTP/1.1 302 Found\r\nLocation: " + location + b"\r\nContent-Length: 0\r\n\r\n"

        loops = [(b"\r" + SERVICE_PATH.encode(), r'"\r/exchanges/ns/getLatest"'),
                 (b'/p/"a\\b\xff', r'"/p/\"a\\b\xff"')]
        for location, shown in loops:
            with self.subTest(location=location), serve(Reply(raw_head=head(location))) as server:
                cause = self.assertFailedQuery(query(server))
                self.assertEqual(cause, f"Post {shown}: stopped after 10 redirects")
        unparsable = [(b"https://host/p/a\rb", r'"https://host/p/a\rb"'),
                      (b"https://host/p/\x1b[2Jb", r'"https://host/p/\x1b[2Jb"')]
        for location, shown in unparsable:
            with self.subTest(location=location), serve(Reply(raw_head=head(location))) as server:
                cause = self.assertTransportFailure(query(server), server.url(SERVICE_PATH))
                self.assertTrue(cause.startswith(f"failed to parse Location header {shown}: "), cause)

    def test_failing_redirect_target_is_named(self):
        target = f"https://localhost:{unused_port()}/moved"
        with serve(redirect_first(307, target)) as server:
            result = query(server)
        self.assertTransportFailure(result, target)
        self.assertEqual(len(server.requests), 1)

    def test_plain_http_is_refused(self):
        # Rates only come over TLS: nothing is sent to a plain http address,
        # whether a redirect names it or (pelmora-test only) the origin does.
        with TcpTrap() as trap:
            for status in (302, 307):
                location = f"http://127.0.0.1:{trap.port}/rates"
                with self.subTest(status=status), serve(redirect_first(status, location)) as server:
                    cause = self.assertTransportFailure(query(server), location)
                self.assertEqual(cause, "redirect to plain http refused")
            origin = f"http://127.0.0.1:{trap.port}"
            result = run(TEST_BUILD, env={"PELMORA_TEST_ORIGIN": origin, "PELMORA_TEST_ROOTS": pki().root.cert})
            self.assertIn('"http"', self.assertTransportFailure(result, origin + SERVICE_PATH))
            self.assertEqual(trap.connection_count, 0)

    def test_redirect_to_an_address_the_certificate_names(self):
        with serve(json_reply(CODE_ONE)) as target, \
                serve(redirect_first(302, f"https://127.0.0.1:{target.port}/ip")) as server:
            result = query(server)
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        self.assertEqual([r.target for r in target.requests], ["/ip"])

    def test_redirect_to_a_host_the_certificate_does_not_name(self):
        # The target's certificate names other.test only.
        with serve(json_reply(CODE_ONE), pki().other_name) as target:
            location = f"https://127.0.0.1:{target.port}/ip"
            with serve(redirect_first(307, location)) as server:
                result = query(server)
        cause = self.assertTransportFailure(result, location)
        self.assertIn("certificate", cause.lower())
        self.assertEqual(target.requests, [])


if __name__ == "__main__":
    unittest.main()
