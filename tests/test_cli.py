# SPDX-License-Identifier: MIT
# Command line through the real executables: about block, help, option
# errors, exit statuses, and which arguments lead to the rate query.
import datetime
import os
import signal
import unittest
from pathlib import Path

from harness import (CODE_ONE, CODE_ONE_CAUSE, ERROR_LINE, PRODUCT, TEST_BUILD, ProcessTest,
                     about_block, help_text, pki, query, run, serve)
from https_server import json_reply



class AboutBlock(ProcessTest):
    def test_about_block_is_printed_and_nothing_is_sent(self):
        cases = [["-author"], ["--author"], ["-author=true"], ["-author=1"], ["-author=T"],
                 ["-author", "false"], ["-author", "x", "-undefined"],
                 ["-author=false", "-author"]]
        with serve(json_reply(CODE_ONE)) as server:
            for args in cases:
                with self.subTest(args=args):
                    result = query(server, args)
                    self.assertEqual((result.status, result.stdout, result.stderr),
                                     (0, about_block(), b""))
        self.assertEqual(server.connections, [])

    def test_about_block_reads_no_roots(self):
        # Opening a FIFO without a writer blocks: the run would never end.
        fifo = Path(pki().dir) / "roots-fifo.pem"
        if not fifo.exists():
            os.mkfifo(fifo)
        result = run(TEST_BUILD, ["-author"], {"PELMORA_TEST_ROOTS": fifo})
        self.assertEqual((result.status, result.stdout, result.stderr), (0, about_block(), b""))

    def test_product_prints_about_block(self):
        result = run(PRODUCT, ["-author"])
        self.assertEqual((result.status, result.stdout, result.stderr), (0, about_block(), b""))


class ReadersThatHaveGone(ProcessTest):
    """A write to a pipe whose reader has gone ends the run through SIGPIPE,
    as it does for any command at the head of a pipeline left early."""

    def test_broken_pipe_ends_the_run(self):
        with serve(json_reply(CODE_ONE)) as server:
            cases = [("about block", lambda: run(PRODUCT, ["-author"], gone=(1,))),
                     ("help", lambda: run(PRODUCT, ["-h"], gone=(2,))),
                     ("error line", lambda: query(server, gone=(2,)))]
            for name, start in cases:
                with self.subTest(name):
                    self.assertEqual(start().status, -signal.SIGPIPE)


class HelpAndOptionErrors(ProcessTest):
    def test_help_goes_to_stderr_with_status_0(self):
        for args in (["-h"], ["-help"], ["--help"], ["-h=1"], ["--help=no"], ["-h", "-author"]):
            with self.subTest(args=args):
                result = run(PRODUCT, args)
                self.assertEqual((result.status, result.stdout, result.stderr),
                                 (0, b"", help_text(PRODUCT)))

    def test_help_names_the_program_as_invoked(self):
        result = run(PRODUCT, ["-help"], argv0="some dir/pelmora")
        self.assertEqual(result.stderr, help_text("some dir/pelmora"))

    def test_option_errors_give_message_help_and_status_2(self):
        cases = [
            (["-x"], "flag provided but not defined: -x"),
            (["--x=1"], "flag provided but not defined: -x"),
            (["-author", "-x"], "flag provided but not defined: -x"),
            (["-author=yes"], 'invalid boolean value "yes" for -author: parse error'),
            (["-author="], 'invalid boolean value "" for -author: parse error'),
            (["--author=a\"b\\c"], 'invalid boolean value "a\\"b\\\\c" for -author: parse error'),
            (["---author"], "bad flag syntax: ---author"),
            (["-=author"], "bad flag syntax: -=author"),
        ]
        with serve(json_reply(CODE_ONE)) as server:
            for args, message in cases:
                with self.subTest(args=args):
                    result = query(server, args)
                    self.assertEqual(result.status, 2)
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr.decode(),
                                     message + "\n" + help_text(TEST_BUILD).decode())
        self.assertEqual(server.connections, [])


class RateQueryArguments(ProcessTest):
    def test_these_arguments_run_the_rate_query(self):
        cases = [[], ["-author=false"], ["-author=0"], ["x", "-author"], ["-", "-author"],
                 ["--", "-author"], ["-author", "-author=F"]]
        for args in cases:
            with self.subTest(args=args), serve(json_reply(CODE_ONE)) as server:
                result = query(server, args)
                self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
                self.assertEqual(len(server.requests), 1)


class ErrorLine(ProcessTest):
    def test_time_stamp_is_local_time_when_written(self):
        for zone, offset in (("UTC", 0), ("CST-8", 8), ("XYZ+3:30", -3.5)):
            with self.subTest(TZ=zone), serve(json_reply(CODE_ONE)) as server:
                before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
                result = query(server, env={"TZ": zone})
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual(self.assertFailedQuery(result), CODE_ONE_CAUSE)
                fields = ERROR_LINE.fullmatch(result.stderr.decode()).groups()[:6]
                stamp = datetime.datetime(*map(int, fields), tzinfo=datetime.timezone.utc)
                utc = stamp - datetime.timedelta(hours=offset)
                self.assertTrue(before <= utc <= after, (zone, stamp, before, after))


if __name__ == "__main__":
    unittest.main()
