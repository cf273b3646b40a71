# SPDX-License-Identifier: MIT
# Decoding of the service's reply through the real executables: sample
# bodies, any HTTP status, syntax and type errors, the service's own codes.
import unittest

from harness import EMPTY_TABLE, LABELS, NOTES, RULE, ProcessTest, query, serve
from https_server import json_reply

BLANK_ROW = "|      |      |            |            |            |            |          |\n"
X_ROW = "| x    |      |            |            |            |            |          |\n"


def one_row_table(row):
    return RULE + LABELS + RULE + row + RULE + NOTES


class Decoding(ProcessTest):
    def test_bodies_that_succeed(self):
        cases = [
            (500, '{"code":0,"data":[]}', EMPTY_TABLE),
            (200, '{"CODE":0,"DATA":[{"CURRENCYCHNAME":"x"}]}', one_row_table(X_ROW)),
            (200, '{"code":0,"data":null}', EMPTY_TABLE),
            (200, '{"code":0}', EMPTY_TABLE),
            (200, '{"code":0,"data":[null]}', one_row_table(BLANK_ROW)),
            (200, '{"code":0,"total":5,"data":[]}', EMPTY_TABLE),
            (404, "null", EMPTY_TABLE),
            (200, ' \r\n\t{"code":0,"data":[],"x":{"data":[1]}}\n', EMPTY_TABLE),
        ]
        for status, body, stdout in cases:
            with self.subTest(body=body), serve(json_reply(body, status)) as server:
                self.assertPrinted(query(server), stdout)

    def test_service_codes_other_than_zero(self):
        multi_line = '{\n  "code": 7,\n  "message": "多行\\n"\n}\n'
        cases = [('{"code":1,"message":"x"}', 1), ('{"code":-3}', -3), (multi_line, 7)]
        for body, code in cases:
            with self.subTest(body=body), serve(json_reply(body, 503)) as server:
                cause = self.assertFailedQuery(query(server))
                self.assertEqual(cause, f"resp code is {code}, body is {body}")

    def test_bodies_that_fail_to_decode(self):
        html = "<!DOCTYPE html>\n<html><body>维护中</body></html>\n"
        cases = [
            ("number where text is expected", '{"code":0,"data":[{"foreignBuy":7.1}]}', "foreignBuy"),
            ("code beyond 32 bits", '{"code":2147483648}', "code"),
            ("HTML page", html, "<"),
            ("empty body", "", ""),
            ("two values", '{"code":0}{"code":0}', ""),
        ]
        for name, body, named in cases:
            with self.subTest(name), serve(json_reply(body)) as server:
                cause = self.assertBodyFailure(query(server))
                self.assertIn(named, cause)
                self.assertNotIn("维护中", cause)


if __name__ == "__main__":
    unittest.main()
