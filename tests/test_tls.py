# SPDX-License-Identifier: MIT
# TLS as the service sees it: the ClientHello and what cannot change it, names
# with a final dot, refused servers and chains, and root files that are empty,
# broken or partly unusable.
import ssl
import unittest
from pathlib import Path

import client_hello
from harness import (CODE_ONE, CODE_ONE_CAUSE, SERVICE_PATH, TEST_BUILD, ProcessTest, about_block,
                     pki, query, run, serve, write_file)
from https_server import json_reply, redirect

X25519MLKEM768, X25519, SECP256R1, SECP384R1, SECP521R1 = 0x11EC, 0x001D, 0x0017, 0x0018, 0x0019
TLS13, TLS12 = 0x0304, 0x0303


def with_pem_headers(pem):
    """The same certificate with header lines inside its PEM block."""
    begin = b"-----BEGIN CERTIFICATE-----\n"
    return pem.replace(begin, begin + b"Proc-Type: 4,ENCRYPTED\n"
                       b"DEK-Info: AES-128-CBC,00000000000000000000000000000000\n\n")


class SessionSecrets(ProcessTest):
    def test_key_log_variable_writes_nothing(self):
        keylog = Path(pki().dir) / "keylog.txt"
        with serve(json_reply(CODE_ONE)) as server:
            result = query(server, env={"SSLKEYLOGFILE": keylog})
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        self.assertFalse(keylog.exists())


class ClientHello(ProcessTest):
    def test_client_hello_extensions(self):
        with serve(json_reply(CODE_ONE)) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)
        [connection] = server.connections
        hello = connection.hello
        self.assertIsNotNone(hello, connection.hello_error)
        self.assertNotIn(client_hello.ALPN, hello.extension_types())
        self.assertEqual(hello.supported_groups(),
                         [X25519MLKEM768, X25519, SECP256R1, SECP384R1, SECP521R1])
        self.assertEqual(hello.server_names(), ["localhost"])
        self.assertEqual(hello.supported_versions(), [TLS13, TLS12])
        [request] = server.requests
        self.assertTrue(request.raw.startswith(f"POST {SERVICE_PATH} HTTP/1.1\r\n".encode()))


class NameWithItsFinalDot(ProcessTest):
    """`localhost.` is `localhost`: sent without the dot as the server name,
    checked without it against the certificate."""

    def test_origin_with_a_final_dot(self):
        with serve(json_reply(CODE_ONE)) as server:
            result = query(server, env={"PELMORA_TEST_ORIGIN": f"https://localhost.:{server.port}"})
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        [connection] = server.connections
        self.assertEqual(connection.hello.server_names(), ["localhost"])

    def test_certificate_for_another_name_is_still_refused(self):
        with serve(json_reply(CODE_ONE), pki().other_name) as server:
            origin = f"https://localhost.:{server.port}"
            result = query(server, env={"PELMORA_TEST_ORIGIN": origin})
        cause = self.assertTransportFailure(result, origin + SERVICE_PATH)
        self.assertIn("certificate", cause.lower())
        self.assertEqual(server.requests, [])

    def test_redirect_to_a_name_with_a_final_dot(self):
        with serve(json_reply(CODE_ONE)) as target:
            location = f"https://localhost.:{target.port}/dot"
            with serve(lambda request: redirect(302, location)) as server:
                result = query(server)
        self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
        self.assertEqual([r.target for r in target.requests], ["/dot"])


class HostConfiguration(ProcessTest):
    # Were it read, this file would change the cipher suites and signature
    # algorithms offered (the client sets its own groups and versions).
    OPENSSL_CNF = ("openssl_conf = init\n"
                   "[init]\nssl_conf = ssl\n"
                   "[ssl]\nsystem_default = defaults\n"
                   "[defaults]\nMinProtocol = TLSv1.3\nGroups = P-384\n"
                   "CipherString = ECDHE-ECDSA-AES256-SHA\n"
                   "Ciphersuites = TLS_AES_256_GCM_SHA384\n"
                   "SignatureAlgorithms = ECDSA+SHA384\n")

    def test_openssl_configuration_file_changes_nothing(self):
        conf = write_file("host-openssl.cnf", self.OPENSSL_CNF)
        hellos = []
        for env in ({}, {"OPENSSL_CONF": conf}):
            with self.subTest(env=env), serve(json_reply(CODE_ONE)) as server:
                self.assertEqual(self.assertFailedQuery(query(server, env=env)), CODE_ONE_CAUSE)
            [connection] = server.connections
            self.assertIsNotNone(connection.hello, connection.hello_error)
            hellos.append(connection.hello.fixed_parts())
        self.assertEqual(hellos[1], hellos[0])


class Interoperability(ProcessTest):
    """Servers of today that the client must talk to."""

    def test_servers_that_are_accepted(self):
        p = pki()
        tls12, tls13 = ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3
        cbc = "ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES256-SHA384:ECDHE-ECDSA-AES128-SHA"
        cases = [
            ("TLS 1.2 only", p.localhost, {"tls_versions": (tls12, tls12)}),
            ("TLS 1.3 only", p.localhost, {"tls_versions": (tls13, tls13)}),
            ("RSA leaf", p.rsa_leaf, {}),
            ("RSA leaf, TLS 1.2", p.rsa_leaf, {"tls_versions": (tls12, tls12)}),
            ("RSA-PSS leaf", p.rsa_pss_leaf, {}),
            ("Ed25519 leaf", p.ed25519_leaf, {}),
            ("P-384 leaf", p.p384_leaf, {}),
            ("P-384 only, after a HelloRetryRequest", p.localhost, {"group": "secp384r1"}),
            ("P-521 only, after a HelloRetryRequest", p.localhost, {"group": "secp521r1"}),
            ("P-256 only, TLS 1.2", p.localhost, {"tls_versions": (tls12, tls12), "group": "prime256v1"}),
            ("TLS 1.2 with AES-CBC suites only", p.localhost, {"tls_versions": (tls12, tls12), "ciphers": cbc}),
            ("TLS 1.2 with ChaCha20-Poly1305 only", p.localhost,
             {"tls_versions": (tls12, tls12), "ciphers": "ECDHE-ECDSA-CHACHA20-POLY1305"}),
            ("TLS 1.2 with RSA and AES-CBC only", p.rsa_leaf,
             {"tls_versions": (tls12, tls12), "ciphers": "ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA"}),
        ]
        for name, credential, tls in cases:
            with self.subTest(name), serve(json_reply(CODE_ONE), credential, **tls) as server:
                self.assertEqual(self.assertFailedQuery(query(server)), CODE_ONE_CAUSE)


class Refusals(ProcessTest):
    def assertRefused(self, server, result, certificate_error):
        cause = self.assertTransportFailure(result, server.url(SERVICE_PATH))
        if certificate_error:
            self.assertIn("certificate", cause.lower())
        self.assertEqual(server.requests, [])
        self.assertTrue(any(c.hello for c in server.connections), "no TLS handshake was attempted")

    def test_refused_servers(self):
        p = pki()
        host_roots = {"SSL_CERT_FILE": p.other_root.cert, "SSL_CERT_DIR": p.hashed_dir(p.other_root)}
        # The compiled-in bundle, looked up by subject, does not hold the test root.
        bundle = {"PELMORA_TEST_ROOTS": None, "SSL_CERT_FILE": p.root.cert,
                  "SSL_CERT_DIR": p.hashed_dir(p.root)}
        legacy = {"tls_versions": (ssl.TLSVersion.TLSv1, ssl.TLSVersion.TLSv1_1),
                  "ciphers": "DEFAULT:@SECLEVEL=0"}
        cases = [
            ("TLS 1.0 and 1.1 only", p.localhost, legacy, {}, False),
            ("root not in the roots file", p.foreign, {}, {}, True),
            ("root only in the host's store", p.foreign, {}, host_roots, True),
            ("root not in the compiled-in bundle", p.localhost, {}, bundle, True),
            ("certificate for another name", p.other_name, {}, {}, True),
            ("name only in the subject's common name", p.subject_only, {}, {}, True),
            ("expired certificate", p.expired, {}, {}, True),
        ]
        for name, credential, tls, env, certificate_error in cases:
            with self.subTest(name), serve(json_reply(CODE_ONE), credential, **tls) as server:
                self.assertRefused(server, query(server, env=env), certificate_error)

    def test_roots_files_without_a_usable_root(self):
        p = pki()
        # The host's store trusts the service: it must not be consulted.
        host_roots = {"SSL_CERT_FILE": p.root.cert, "SSL_CERT_DIR": p.hashed_dir(p.root)}
        garbage = b"garbage\n-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"
        cases = [("empty", b""), ("garbage", garbage),
                 ("root in a block with header lines", with_pem_headers(p.root.cert.read_bytes()))]
        for name, content in cases:
            roots = write_file(f"roots-{name.replace(' ', '-')}.pem", content)
            with self.subTest(name), serve(json_reply(CODE_ONE)) as server:
                self.assertRefused(server, query(server, env=host_roots, roots=roots), True)
                about = run(TEST_BUILD, ["-author"], {"PELMORA_TEST_ROOTS": roots,
                                                      "PELMORA_TEST_ORIGIN": server.origin})
                self.assertEqual((about.status, about.stdout, about.stderr), (0, about_block(), b""))

    def test_unusable_blocks_are_skipped(self):
        p = pki()
        root = p.root.cert.read_bytes()
        bundle = (b"##\n## Test roots\n##\n\n\n"
                  b"Broken base64\n=============\n"
                  b"-----BEGIN CERTIFICATE-----\nnot base64 at all!\n-----END CERTIFICATE-----\n\n"
                  b"Not a certificate\n=================\n"
                  b"-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n\n"
                  b"A key\n=====\n" + p.root.key.read_bytes() + b"\n"
                  b"Unrelated\n=========\n" + p.other_root.cert.read_bytes() + b"\n"
                  b"Test root\n=========\n" + root + b"\n"
                  b"Test root again\n===============\n" + root + b"\n")
        roots = write_file("roots-mixed.pem", bundle)
        with serve(json_reply(CODE_ONE)) as server:
            self.assertEqual(self.assertFailedQuery(query(server, roots=roots)), CODE_ONE_CAUSE)


if __name__ == "__main__":
    unittest.main()
