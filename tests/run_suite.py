#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs process tests for CTest, so that a test that cannot run here never
shows as passed:

    run_suite.py NAME...     modules or classes, e.g. test_cli test_limits.MemoryCap

Exits 1 when a test failed, SKIPPED (CTest's SKIP_RETURN_CODE) when none
failed but some were skipped, each named with its reason, and 0 otherwise."""
import sys
import unittest

SKIPPED = 77


def main(names):
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        print(f"run_suite.py: {len(result.skipped)} skipped here:", file=sys.stderr)
        for test, reason in result.skipped:
            print(f"  {test.id()}: {reason}", file=sys.stderr)
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
