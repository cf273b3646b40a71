# SPDX-License-Identifier: MIT
# How the test servers run: bound when made, their loop on a daemon thread for
# the length of a `with` block, and the loop that hands on what arrives.
import math
import threading
import time

# How long leaving the block waits for the loop to see that it must stop.
STOP_WAIT = 5.0


class ServerThread:
    """A server whose socket is bound when it is made, so that its address is
    known before it runs. Entering a `with` block runs `_run` on a daemon
    thread; leaving it sets `_stopping`, waits for the loop and calls `_close`,
    which lets go of what the server holds."""

    def __init__(self):
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stopping.set()
        self._thread.join(STOP_WAIT)
        self._close()

    def _run(self):
        raise NotImplementedError

    def _close(self):
        raise NotImplementedError


def take_until(wait, take, stopping, deadline=math.inf):
    """Hands what each `wait()` returns to `take` until `stopping` is set,
    `deadline` (of time.monotonic()) has passed or `wait` fails with another
    OSError than the TimeoutError it raises now and then, so that the loop
    sees the other two in time."""
    while not stopping.is_set() and time.monotonic() < deadline:
        try:
            item = wait()
        except TimeoutError:
            continue
        except OSError:
            break
        take(item)
