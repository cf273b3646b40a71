# SPDX-License-Identifier: MIT
# The root store's constraints on its roots, as a server meets them: leaves
# issued around a root's distrust date, names inside and outside a root's
# permitted suffix, other roots left alone, and the table a test names.
import hashlib
import ssl
import unittest

from harness import CODE_ONE, CODE_ONE_CAUSE, SERVICE_PATH, ProcessTest, pki, query, serve, write_file
from https_server import json_reply

# The distrust date of the tests' root, and leaves issued around it.
DISTRUST_AFTER = "2025-06-30T12:00:00Z"
DAY_BEFORE, AT_THE_SECOND, SECOND_AFTER = "20250629120000Z", "20250630120000Z", "20250630120001Z"
TABLE_FORM = ('expected "SHA256HEX distrust-after YYYY-MM-DDTHH:MM:SSZ" or '
              '"SHA256HEX permitted-dns SUFFIX"')


def fingerprint(credential):
    """The SHA-256 of a certificate's DER, as the table names roots."""
    return hashlib.sha256(ssl.PEM_cert_to_DER_cert(credential.cert.read_text())).hexdigest()


def constraints(text):
    table = write_file(f"constraints-{hashlib.sha256(text.encode()).hexdigest()[:12]}.txt", text)
    return {"PELMORA_TEST_ROOT_CONSTRAINTS": table}


class Constraints(ProcessTest):
    def assertAccepted(self, credential, env, origin=None):
        with serve(json_reply(CODE_ONE), credential) as server:
            env = {**env, **({"PELMORA_TEST_ORIGIN": origin.format(port=server.port)} if origin else {})}
            self.assertEqual(self.assertFailedQuery(query(server, env=env)), CODE_ONE_CAUSE)

    def assertRefused(self, credential, env, cause, origin="https://localhost:{port}"):
        with serve(json_reply(CODE_ONE), credential) as server:
            origin = origin.format(port=server.port)
            result = query(server, env={**env, "PELMORA_TEST_ORIGIN": origin})
        self.assertEqual(self.assertTransportFailure(result, origin + SERVICE_PATH), cause)
        self.assertEqual(server.requests, [], "a request went to a refused server")

    def test_only_a_leaf_issued_after_the_distrust_date_is_refused(self):
        p = pki()
        env = constraints(f"# the test root\n{fingerprint(p.root)}  distrust-after  {DISTRUST_AFTER}\n")
        for start in (DAY_BEFORE, AT_THE_SECOND):
            with self.subTest(start=start):
                self.assertAccepted(p.dated_leaf(f"issued-{start}", start), env)
        self.assertRefused(p.dated_leaf("issued-late", SECOND_AFTER), env,
                           "certificate for localhost issued 2025-06-30 after its root Pelmora Test Root "
                           "was distrusted (2025-06-30)")
        # An intermediate issued after the date does not by itself refuse a chain.
        late_intermediate = p.dated_intermediate("late-intermediate", "20260101000000Z")
        self.assertAccepted(p.dated_leaf("early-under-late", DAY_BEFORE, late_intermediate), env)

    def test_another_roots_constraint_leaves_a_chain_alone(self):
        p = pki()
        roots = write_file("both-roots.pem", p.root.cert.read_bytes() + p.other_root.cert.read_bytes())
        env = {**constraints(f"{fingerprint(p.other_root)} distrust-after 2000-01-01T00:00:00Z\n"),
               "PELMORA_TEST_ROOTS": roots}
        self.assertAccepted(p.dated_leaf("late-under-root", SECOND_AFTER), env)
        self.assertRefused(p.dated_leaf("late-under-other-root", SECOND_AFTER, p.other_root), env,
                           "certificate for localhost issued 2025-06-30 after its root Unrelated Test Root "
                           "was distrusted (2000-01-01)")

    def test_names_outside_the_permitted_suffix_are_refused(self):
        p = pki()
        only_localhost = p.dated_leaf("only-localhost", DAY_BEFORE, names="DNS:localhost")
        self.assertAccepted(only_localhost, constraints(f"{fingerprint(p.root)} permitted-dns LOCALHOST\n"))
        env = constraints(f"{fingerprint(p.root)} permitted-dns .tr\n")
        under = " not permitted under root Pelmora Test Root (only names ending in .tr)"
        self.assertRefused(only_localhost, env, "host name" + under)
        self.assertRefused(p.localhost, env, "IP address" + under, origin="https://127.0.0.1:{port}")
        # The host is inside, one of the leaf's other names is not.
        self.assertRefused(p.localhost, constraints(f"{fingerprint(p.root)} permitted-dns localhost\n"),
                           "certificate name rates.pelmora.test not permitted under root Pelmora Test Root "
                           "(only names ending in localhost)")

    def test_an_empty_table_constrains_nothing(self):
        p = pki()
        self.assertAccepted(p.dated_leaf("issued-late", SECOND_AFTER), constraints(""))

    def test_a_table_that_cannot_be_read_fails_the_query(self):
        p = pki()
        root = fingerprint(p.root)
        cases = [
            ("a line of another form",
             f"# ok\n{root} distrust-after {DISTRUST_AFTER}\n\n{root} distrust-after 2025-06-31T00:00:00Z\n",
             ", line 4: " + TABLE_FORM),
            ("a kind of its own", f"{root} permitted-ip 127.0.0.1\n", ", line 1: " + TABLE_FORM),
        ]
        for name, text, reason in cases:
            env = constraints(text)
            path = env["PELMORA_TEST_ROOT_CONSTRAINTS"]
            with self.subTest(name), serve(json_reply(CODE_ONE)) as server:
                result = query(server, env=env)
            self.assertEqual(self.assertTransportFailure(result, server.url(SERVICE_PATH)),
                             f'root constraints file "{path}"{reason}')
            self.assertEqual(server.connections, [], "the service was reached before the table was read")
        missing = write_file("constraints-missing", "").with_suffix(".none")
        with serve(json_reply(CODE_ONE)) as server:
            result = query(server, env={"PELMORA_TEST_ROOT_CONSTRAINTS": missing})
        self.assertEqual(self.assertTransportFailure(result, server.url(SERVICE_PATH)),
                         f'cannot read root constraints file "{missing}"')


if __name__ == "__main__":
    unittest.main()
