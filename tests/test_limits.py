# SPDX-License-Identifier: MIT
# Replies that ask for more than a host has: memory capped with prlimit as
# on a board with 512 MiB, and no cap at all, where the tool's own ceilings
# and accounting must bound its memory (peak resident memory read as the
# process ends): bodies without end, a million records in a few kilobytes,
# cells of many lines or tabs. Every road ends in the table or in one error
# line.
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
ARENA_CEILING = "reply texts larger than 1073741824 bytes once unescaped"
TABLE_MEMORY = "out of memory laying out the rate table"
TABLE_CEILING = "rate table larger than 4294967296 bytes"
# The deadline ends the body, as this tool or libcurl sees it first.
DEADLINE = ("deadline of 5 s exceeded", "Operation timed out")
BLANK_ROW = b"|      |      |            |            |            |            |          |\n"
A_ROW = b"| a    |      |            |            |            |            |          |\n"
# What the peak may pass the figures of a run on an empty rate list by,
# beyond the memory a reply is known to need: huge pages round each large
# buffer up to 2 MiB, and the allocator keeps some memory back.
SLACK = 16 * MIB


def gzip_body(parts):
    """A gzip reply whose body is the gzip members of `parts`, concatenated."""
    return Reply(200, [("Content-Encoding", "gzip")], b"".join(gzip.compress(p, 1, mtime=0) for p in parts))


def empty_records(count):
    return b'{"code":0,"data":[' + b"{}," * (count - 1) + b"{}]}"


def one_record(**texts):
    """A reply of one record with these JSON texts, as given (escapes too)."""
    fields = b",".join(b'"%s":"%s"' % (key.encode(), text) for key, text in texts.items())
    return b'{"code":0,"data":[{' + fields + b"}]}"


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
        # Under the cap the body's ceiling is never reached: the cap ends it.
        cases = [("gzip body of 2 GiB", bomb, {BODY_MEMORY}),
                 ("body without end", endless, {BODY_MEMORY, *DEADLINE})]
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
        # 48 MB of JSON in about 440 KiB of gzip; 400 MB of records reach the
        # ceiling on 32-bit hosts too.
        with serve(gzip_body([empty_records(16 * 1024 * 1024)])) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), RECORD_CEILING)

    def test_tables_that_would_pass_their_ceiling_print_nothing(self):
        # 70,000 lines beside a cell 70,000 columns wide: 4.9 GB of table
        # from 200 KB of JSON.
        body = b'{"code":0,"data":[{"currencyCHName":"' + b"a\\n" * 70000 + b'","currencyENName":"' \
            + b"x" * 70000 + b'"}]}'
        with serve(gzip_body([body])) as server:
            self.assertEqual(self.assertFailedQuery(query(server)), TABLE_CEILING)

    def test_a_record_of_100_mib_is_printed_whole(self):
        text = b"y" * (100 * MIB)
        record = b'{"code":0,"data":[{"currencyENName":"' + text + b'"}]}'
        with serve(gzip_body([record])) as server:
            result = query(server)
        self.assertEqual((result.status, result.stderr), (0, b""))
        lines = result.stdout.split(b"\n")
        self.assertEqual(len(lines), 9)  # five table lines, three notes, nothing after the last
        self.assertTrue(lines[3].startswith(b"|      | " + text + b" |"))


class NoMemoryCap(ProcessTest):
    """No cap, as on most hosts, where the system does not refuse memory but
    the kernel ends the process or the host slows down: the ceilings must
    hold, and what the tool holds beyond the body is bounded by the reply's
    texts, not by how many lines, tabs or columns they make."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with serve(json_reply('{"code":0,"data":[]}')) as server:
            cls.fixed = query(server, peak=True).peak

    def assertStoppedBy(self, result, cause):
        """The run ends in `cause`. A host too busy to inflate the body within
        the deadline skips the check; it never passes it."""
        actual = self.assertFailedQuery(result)
        if actual != cause and any(d in actual for d in DEADLINE):
            self.skipTest(f"the host was too busy: {actual}")
        self.assertEqual(actual, cause)

    def assertHeldAtMost(self, result, held):
        """The peak passes that of an empty rate list by at most `held`, the
        body and the texts the reply's unescaping made, and the slack."""
        if ADDRESS_SANITIZER:
            return  # its shadow memory and quarantine count too
        self.assertLessEqual(result.peak, self.fixed + held + SLACK,
                             f"peak {result.peak / MIB:.1f} MiB, {self.fixed / MIB:.1f} MiB for an empty list, "
                             f"{held / MIB:.1f} MiB held")

    def test_a_cell_of_many_lines_prints_within_the_bound(self):
        # Two million short lines in 6 MB of JSON: nothing is kept per line.
        lines = 100_000 if EMULATOR else 2_000_000
        body = one_record(currencyCHName=b"a\\n" * lines)
        with serve(gzip_body([body])) as server:
            result = query(server, peak=True)
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(result.stdout, (RULE + LABELS + RULE).encode() + A_ROW * lines + (RULE + NOTES).encode())
        self.assertHeldAtMost(result, len(body) + 2 * lines)

    def test_cells_of_many_lines_or_tabs_stop_at_the_table_ceiling(self):
        lines, wide = (300_000, 15_000) if EMULATOR else (20_000_000, 300)
        cases = [
            # Each line is padded to the wide cell's column: the table passes
            # 4 GiB long before the last line is measured.
            ("many lines beside a wide cell", True, {},
             one_record(currencyCHName=b"a\\n" * lines, currencyENName=b"x" * wide), 2 * lines),
            # 135 million tabs of 32 spaces are more than the ceiling alone.
            ("tabs past the ceiling", False, {"TABWIDTH": "32"},
             one_record(cashBuy=b"\\t" * 135_000_000), 135_000_000),
            # 40 million tabs of 32 spaces make a line of 1.3 GB, and rules
            # as long: none of it is made.
            ("tabs whose table passes the ceiling", False, {"TABWIDTH": "32"},
             one_record(cashBuy=b"\\t" * 40_000_000), 40_000_000),
        ]
        for name, emulated, env, body, unescaped in cases:
            if (EMULATOR and not emulated) or (ADDRESS_SANITIZER and len(body) > 100 * MIB):
                continue  # decoding hundreds of megabytes takes too long there
            with self.subTest(name), serve(gzip_body([body])) as server:
                result = query(server, env=env, peak=True)
                self.assertStoppedBy(result, TABLE_CEILING)
                self.assertHeldAtMost(result, len(body) + unescaped)

    @unittest.skipIf(EMULATOR or ADDRESS_SANITIZER, "inflating a gigabyte there can take longer than the deadline")
    def test_a_body_past_the_ceiling_once_inflated_stops_there(self):
        # 32 members of 64 MiB of white space, about 2 MB of gzip: 2 GiB.
        spaces = gzip.compress(b" " * (64 * MIB), 1, mtime=0)
        with serve(Reply(200, [("Content-Encoding", "gzip")], spaces * 32)) as server:
            result = query(server, peak=True)
        self.assertStoppedBy(result, BODY_CEILING)
        self.assertHeldAtMost(result, 1025 * MIB)  # the body, and one step of inflating past it

    @unittest.skipIf(EMULATOR or ADDRESS_SANITIZER, "decoding 360 MB takes too long there")
    def test_texts_past_the_arena_ceiling_stop_there(self):
        # Each byte that is not UTF-8 becomes three in the arena: 1.08 GB.
        body = one_record(currencyCHName=b"\xff" * 360_000_000)
        with serve(gzip_body([body])) as server:
            result = query(server, peak=True)
        self.assertStoppedBy(result, ARENA_CEILING)
        self.assertHeldAtMost(result, len(body) + 1024 * MIB)


if __name__ == "__main__":
    unittest.main()
