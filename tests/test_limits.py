# Replies that ask for more than a small host has: memory capped with
# prlimit as on a board with 512 MiB, bodies without end, a million records
# in a few kilobytes. Every road ends in the table or in one error line.
import gzip
import itertools
import unittest

from harness import ADDRESS_SANITIZER, EMULATOR, LABELS, NOTES, RULE, ProcessTest, query, serve
from https_server import Reply, json_reply

MIB = 1 << 20
BOARD = ["--as=536870912"]  # 512 MiB of address space
BODY_CEILING = "reply body larger than 1073741824 bytes"
BODY_MEMORY = "out of memory reading the reply body"
RECORD_CEILING = "reply holds more than 10000000 rate records"
DECODE_MEMORY = "out of memory decoding the reply body"
TABLE_MEMORY = "out of memory laying out the rate table"
TABLE_CEILING = "rate table larger than 4294967296 bytes"
BLANK_ROW = b"|      |      |            |            |            |            |          |\n"


def gzip_body(parts):
    """A gzip reply whose body is the gzip members of `parts`, concatenated."""
    return Reply(200, [("Content-Encoding", "gzip")], b"".join(gzip.compress(p, 1, mtime=0) for p in parts))


def empty_records(count):
    return b'{"code":0,"data":[' + b"{}," * (count - 1) + b"{}]}"


@unittest.skipIf(EMULATOR, "prlimit would cap the emulator, not the program")
@unittest.skipIf(ADDRESS_SANITIZER, "AddressSanitizer's shadow memory does not fit under the cap")
class MemoryCap(ProcessTest):
    def test_a_million_empty_records_print_under_the_cap(self):
        with serve(gzip_body([empty_records(1_000_000)])) as server:
            result = query(server, limits=BOARD)
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith((RULE + LABELS + RULE).encode() + BLANK_ROW))
        self.assertEqual(result.stdout.count(BLANK_ROW), 1_000_000)
        self.assertTrue(result.stdout.endswith((RULE + NOTES).encode()))

    def test_replies_beyond_the_cap_end_in_the_error_line(self):
        # 64 MiB of white space compresses to about 64 KiB; 32 members
        # inflate to 2 GiB.
        spaces = gzip.compress(b" " * (64 * MIB), 1, mtime=0)
        bomb = Reply(200, [("Content-Encoding", "gzip")], spaces * 32)
        endless = Reply(200, [], b'{"code":0,"data":["', length=False,
                        stream=itertools.repeat((0, b"x" * MIB)))
        cases = [("gzip body of 2 GiB", bomb, {BODY_CEILING, BODY_MEMORY}),
                 ("body without end", endless, {BODY_CEILING, BODY_MEMORY, "deadline"})]
        for name, reply, causes in cases:
            with self.subTest(name), serve(reply) as server:
                cause = self.assertFailedQuery(query(server, limits=BOARD))
                self.assertTrue(any(c in cause for c in causes), cause)

    def test_a_string_of_150_mib_fits_as_a_body_but_not_as_a_table_line(self):
        record = b'{"code":0,"data":[{"currencyCHName":"' + b"x" * (150 * MIB) + b'"}]}'
        with serve(gzip_body([record])) as server:
            result = query(server, limits=["--as=268435456"])
        self.assertEqual(self.assertFailedQuery(result), TABLE_MEMORY)


class ReplyCeilings(ProcessTest):
    def test_a_body_declared_over_the_ceiling_is_not_read(self):
        head = b"HTTP/1.1 200 OK\r\nContent-Length: 1073741825\r\n\r\n"
        with serve(Reply(body=b"{}", raw_head=head, length=False)) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), BODY_CEILING)

    def test_sixteen_million_empty_records_stop_at_the_record_ceiling(self):
        # 48 MB of JSON in about 440 KiB of gzip.
        with serve(gzip_body([empty_records(16 * 1024 * 1024)])) as server:
            cause = self.assertFailedQuery(query(server))
        self.assertIn(cause, {RECORD_CEILING, DECODE_MEMORY})

    def test_tables_that_would_pass_their_ceiling_print_nothing(self):
        # 70,000 lines beside a cell 70,000 columns wide: 4.9 GB of table
        # from 200 KB of JSON.
        body = b'{"code":0,"data":[{"currencyCHName":"' + b"a\\n" * 70000 + b'","currencyENName":"' \
            + b"x" * 70000 + b'"}]}'
        with serve(gzip_body([body])) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), TABLE_CEILING)

    @unittest.skipIf(EMULATOR, "decoding 270 MB of escapes takes too long under emulation")
    def test_tabs_are_not_expanded_beyond_the_table_ceiling(self):
        # 135 million tabs of 32 spaces each, in 270 MB of JSON.
        body = b'{"code":0,"data":[{"cashBuy":"' + b"\\t" * 135_000_000 + b'"}]}'
        with serve(gzip_body([body])) as server:
            self.assertEqual(self.assertFailedQuery(query(server, env={"TABWIDTH": "32"})), TABLE_CEILING)

    def test_a_record_of_100_mib_is_printed_whole(self):
        text = b"y" * (100 * MIB)
        record = b'{"code":0,"data":[{"currencyENName":"' + text + b'"}]}'
        with serve(gzip_body([record])) as server:
            result = query(server)
        self.assertEqual((result.status, result.stderr), (0, b""))
        lines = result.stdout.split(b"\n")
        self.assertEqual(len(lines), 9)  # five table lines, three notes, nothing after the last
        self.assertTrue(lines[3].startswith(b"|      | " + text + b" |"))


if __name__ == "__main__":
    unittest.main()
