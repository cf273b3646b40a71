# SPDX-License-Identifier: MIT
# The rate service for the process benchmark: one HTTPS listener on 127.0.0.1
# per body size, gzip when asked, certificates from the tests' throwaway PKI.
#
#   python3 bench/rate_server.py READY_FILE SERVICE... [--lifetime SECONDS]
#
# A SERVICE is a record count (the sample records) or "empty" followed by a
# count (that many empty records, {}). Once listening it writes READY_FILE
# (JSON: the root certificate and, per service, the origin and the body's
# plain and gzip sizes), then serves until it is terminated or its lifetime
# ends.
import argparse
import gzip
import itertools
import json
import os
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from pki import Pki  # noqa: E402
from sample_rates import sample_body  # noqa: E402
from server_thread import take_until  # noqa: E402

MAX_CONNECTIONS = 5000
MAX_REQUESTS_PER_CONNECTION = 32
MAX_REQUEST_HEAD = 1 << 16
IO_TIMEOUT = 30.0


def reply_head(length, gzipped):
    lines = ["HTTP/1.1 200 OK", "Content-Type: application/json;charset=UTF-8",
             f"Content-Length: {length}"]
    if gzipped:
        lines.append("Content-Encoding: gzip")
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_head(tls, pending):
    """One request head (bytes) and what follows it; None at end of stream."""
    while b"\r\n\r\n" not in pending:
        if len(pending) > MAX_REQUEST_HEAD:
            return None, b""
        chunk = tls.recv(65536)
        if not chunk:
            return None, b""
        pending += chunk
    end = pending.index(b"\r\n\r\n") + 4
    return pending[:end], pending[end:]


def serve_connection(context, sock, plain, packed):
    with sock:
        sock.settimeout(IO_TIMEOUT)
        # Small writes (session tickets, the reply head) go out at once rather
        # than waiting for the client's delayed acknowledgement.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            with context.wrap_socket(sock, server_side=True) as tls:
                pending = b""
                for _ in range(MAX_REQUESTS_PER_CONNECTION):
                    head, pending = read_head(tls, pending)
                    if head is None:
                        return
                    asks_gzip = any(line.lower().startswith(b"accept-encoding:") and b"gzip" in line
                                    for line in head.split(b"\r\n"))
                    body = packed if asks_gzip else plain
                    tls.sendall(reply_head(len(body), asks_gzip) + body)
        except (OSError, ValueError):
            pass


def accept_loop(listener, context, plain, packed, deadline):
    """Serves each connection on a thread of its own, MAX_CONNECTIONS of them
    at the most, until `deadline`."""
    enough = threading.Event()
    accepted = itertools.count(1)

    def serve(sock):
        threading.Thread(target=serve_connection, args=(context, sock, plain, packed),
                         daemon=True).start()
        if next(accepted) == MAX_CONNECTIONS:
            enough.set()

    take_until(lambda: listener.accept()[0], serve, enough, deadline)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ready_file")
    parser.add_argument("services", nargs="+")
    parser.add_argument("--lifetime", type=float, default=3600.0)
    args = parser.parse_args()
    deadline = time.monotonic() + args.lifetime
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    with tempfile.TemporaryDirectory(prefix="pelmora-bench-pki-") as directory:
        pki = Pki(directory)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(pki.localhost.chain, pki.localhost.key)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        ready = {"root": str(pki.root.cert), "services": {}}
        threads = []
        for service in args.services:
            if service.startswith("empty"):
                count = int(service[len("empty"):])
                plain = b'{"code":0,"data":[' + b",".join([b"{}"] * count) + b"]}"
            else:
                plain = sample_body(int(service))
            packed = gzip.compress(plain, mtime=0)
            listener = socket.create_server(("127.0.0.1", 0))
            listener.settimeout(0.2)
            port = listener.getsockname()[1]
            ready["services"][service] = {"origin": f"https://127.0.0.1:{port}",
                                             "body_bytes": len(plain), "gzip_bytes": len(packed)}
            thread = threading.Thread(target=accept_loop,
                                      args=(listener, context, plain, packed, deadline),
                                      daemon=True)
            thread.start()
            threads.append(thread)
        partial = args.ready_file + ".part"
        Path(partial).write_text(json.dumps(ready))
        os.replace(partial, args.ready_file)
        for thread in threads:
            thread.join(max(0.0, deadline - time.monotonic()))


if __name__ == "__main__":
    main()
