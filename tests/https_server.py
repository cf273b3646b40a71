# SPDX-License-Identifier: MIT
# Local HTTPS server for the process tests and the demo: scripted replies,
# recorded raw requests and captured TLS client hellos, on a loopback address.
import gzip
import http
import select
import socket
import ssl
import threading
import time
from dataclasses import dataclass, field

from client_hello import parse_client_hello
from server_thread import ServerThread, take_until

# Every server stops by itself after this long, whatever the test does.
LIFETIME = 60.0
# How long one read or write on a connection may wait.
IO_TIMEOUT = 10.0
MAX_CONNECTIONS = 64
MAX_REQUESTS_PER_CONNECTION = 32
MAX_REQUEST_HEAD = 1 << 20
MAX_TLS_RECORD = 5 + (1 << 14)
# The first byte of every TLS record: its content type.
TLS_CONTENT_TYPES = range(20, 24)


@dataclass
class Reply:
    """What the server answers to one request."""
    status: int = 200
    headers: list = field(default_factory=list)
    body: bytes = b""
    # Seconds between single body bytes, sent after the header block.
    drip_interval: float = 0.0
    # Read the request and never answer it.
    silent: bool = False
    # Without a Content-Length the body ends where the server closes the
    # connection (with no TLS closure alert, as Python's ssl module does).
    length: bool = True
    # Sent instead of the status line and header fields above, verbatim.
    raw_head: bytes = b""
    # Sent after `body`: pairs of a pause in seconds and the bytes that
    # follow it, from any iterable, endless ones included.
    stream: object = ()

    def head(self):
        if self.raw_head:
            return self.raw_head
        lines = [f"HTTP/1.1 {self.status} {http.HTTPStatus(self.status).phrase}"]
        lines += [f"{name}: {value}" for name, value in self.headers]
        if self.length and not any(name.lower() == "content-length" for name, _ in self.headers):
            lines.append(f"Content-Length: {len(self.body)}")
        return ("\r\n".join(lines) + "\r\n\r\n").encode()


def json_reply(body, status=200, headers=()):
    data = body.encode() if isinstance(body, str) else body
    return Reply(status, [("Content-Type", "application/json;charset=UTF-8"), *headers], data)


def gzip_reply(body, encoding="gzip"):
    return json_reply(gzip.compress(body.encode(), mtime=0), headers=[("Content-Encoding", encoding)])


def chunked_reply(body, size, headers=(), trailer=()):
    """`body` in chunks of `size` bytes, with the field the reply needs, and
    the `trailer` fields after the last chunk."""
    data = body.encode() if isinstance(body, str) else body
    chunks = b"".join(b"%x\r\n%s\r\n" % (len(data[i:i + size]), data[i:i + size])
                      for i in range(0, len(data), size))
    fields = b"".join(f"{name}: {value}\r\n".encode() for name, value in trailer)
    return Reply(200, [("Transfer-Encoding", "chunked"), *headers], chunks + b"0\r\n" + fields + b"\r\n",
                 length=False)


def redirect(status, location=None, body=b""):
    headers = [] if location is None else [("Location", location)]
    return Reply(status, headers, body)


@dataclass
class Request:
    raw: bytes
    method: str
    target: str
    headers: list
    index: int

    def header(self, name):
        return next((v for n, v in self.headers if n.lower() == name.lower()), None)


@dataclass
class Connection:
    hello: object = None  # a ClientHello
    hello_error: str | None = None
    requests: list = field(default_factory=list)
    # Bytes that came outside TLS after the handshake, read raw to the end of
    # the connection: what a client writing to its socket directly sends.
    outside_tls: bytes = b""


class HttpsServer(ServerThread):
    """Serves `respond` (a Reply, or a function from Request to Reply) over TLS
    with `credential`'s chain, on `address` (127.0.0.1 or ::1); the origin
    names `host`. Use as a context manager."""

    def __init__(self, credential, respond, tls_versions=None, ciphers=None, group=None,
                 address="127.0.0.1", host="localhost"):
        super().__init__()
        self._respond = respond if callable(respond) else (lambda request: respond)
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(credential.chain, credential.key)
        lowest, highest = tls_versions or (ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3)
        self._context.minimum_version = lowest
        self._context.maximum_version = highest
        if ciphers:  # TLS 1.2 and older only
            self._context.set_ciphers(ciphers)
        if group:  # the one key-exchange group the server accepts
            self._context.set_ecdh_curve(group)
        family = socket.AF_INET6 if ":" in address else socket.AF_INET
        self._listener = socket.create_server((address, 0), family=family)
        self._listener.settimeout(0.1)
        self.port = self._listener.getsockname()[1]
        self.origin = f"https://{host}:{self.port}"
        self._lock = threading.Lock()
        self._connections = []
        self._sockets = []
        self._threads = []
        self._request_count = 0

    def url(self, path):
        return self.origin + path

    @property
    def connections(self):
        with self._lock:
            return list(self._connections)

    @property
    def requests(self):
        with self._lock:
            return [r for c in self._connections for r in c.requests]

    def _close(self):
        with self._lock:
            for sock in self._sockets:
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        for thread in self._threads:
            thread.join(5)
        # Connections still queued count as made, though never served.
        for sock in _accept_pending(self._listener):
            sock.close()
            with self._lock:
                self._connections.append(Connection())

    def _run(self):
        _accept_until(self._listener, self._stopping, self._take)
        self._stopping.set()

    def _take(self, sock):
        with self._lock:
            if len(self._connections) >= MAX_CONNECTIONS:
                sock.close()
                return
            self._sockets.append(sock)
            record = Connection()
            self._connections.append(record)
        thread = threading.Thread(target=self._serve, args=(sock, record), daemon=True)
        self._threads.append(thread)
        thread.start()

    def _serve(self, sock, record):
        with sock:
            sock.settimeout(IO_TIMEOUT)
            # Replies go out at once, not after the client's delayed acknowledgement.
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            try:
                first_record = _peek_first_record(sock)
                try:
                    record.hello = parse_client_hello(first_record)
                except ValueError as error:
                    record.hello_error = str(error)
                # The same connection, read beside TLS: wrapping detaches `sock`.
                raw = sock.dup()
                with raw, self._context.wrap_socket(sock, server_side=True) as tls:
                    # stop() must reach the TLS socket.
                    with self._lock:
                        self._sockets.append(tls)
                    self._serve_requests(tls, lambda: _receive(tls, raw, record), record)
            except (OSError, ValueError):
                pass

    def _serve_requests(self, tls, receive, record):
        pending = b""
        for _ in range(MAX_REQUESTS_PER_CONNECTION):
            request, pending = _read_request(receive, pending)
            if request is None:
                return
            with self._lock:
                request.index = self._request_count
                self._request_count += 1
                record.requests.append(request)
            reply = self._respond(request)
            if reply.silent:
                self._stopping.wait(LIFETIME)
                return
            if reply.drip_interval:
                tls.sendall(reply.head())
                for byte in reply.body:
                    if self._stopping.wait(reply.drip_interval):
                        return
                    tls.sendall(bytes([byte]))
            else:
                tls.sendall(reply.head() + reply.body)
            for pause, data in reply.stream:
                if self._stopping.wait(pause):
                    return
                tls.sendall(data)
            if not reply.length:
                return


def _peek_first_record(sock):
    deadline = time.monotonic() + IO_TIMEOUT
    while time.monotonic() < deadline:
        data = sock.recv(MAX_TLS_RECORD, socket.MSG_PEEK)
        if not data:
            raise ValueError("closed before a TLS record")
        if len(data) >= 5:
            length = 5 + int.from_bytes(data[3:5], "big")
            if len(data) >= length:
                return data[:length]
        time.sleep(0.01)
    raise ValueError("no whole TLS record in time")


def _receive(tls, raw, record):
    """The next bytes the client sends over TLS; b"" at the end of the stream,
    and when bytes come outside TLS, which are read raw into `record`."""
    if not tls.pending():
        if not select.select([raw], [], [], IO_TIMEOUT)[0]:
            raise TimeoutError("nothing received in time")
        first = raw.recv(1, socket.MSG_PEEK)
        if first and first[0] not in TLS_CONTENT_TYPES:
            record.outside_tls = _read_to_end(raw)
            return b""
    return tls.recv(65536)


def _read_to_end(sock):
    data = b""
    try:
        while len(data) <= MAX_REQUEST_HEAD and (chunk := sock.recv(65536)):
            data += chunk
    except OSError:
        pass
    return data


def _read_request(receive, pending):
    """Reads one request with `receive`; returns it (None at end of stream)
    and what follows it."""
    while b"\r\n\r\n" not in pending:
        if len(pending) > MAX_REQUEST_HEAD:
            raise ValueError("request head too large")
        chunk = receive()
        if not chunk:
            return None, b""
        pending += chunk
    head_end = pending.index(b"\r\n\r\n") + 4
    head = pending[:head_end].decode("latin-1")
    request_line, *header_lines = head[:-4].split("\r\n")
    method, target, _ = request_line.split(" ", 2)
    headers = [tuple(part.strip() for part in line.split(":", 1)) for line in header_lines]
    request = Request(b"", method, target, headers, -1)
    body_length = int(request.header("Content-Length") or 0)
    while len(pending) < head_end + body_length:
        chunk = receive()
        if not chunk:
            return None, b""
        pending += chunk
    request.raw = pending[:head_end + body_length]
    return request, pending[head_end + body_length:]


class TcpTrap(ServerThread):
    """A plain TCP listener that only counts the connections made to it and
    holds them open without a word, like an unresponsive proxy."""

    def __init__(self):
        super().__init__()
        self._listener = socket.create_server(("127.0.0.1", 0))
        self._listener.settimeout(0.1)
        self.port = self._listener.getsockname()[1]
        self._held = []

    def _close(self):
        self._held += _accept_pending(self._listener)
        for sock in self._held:
            sock.close()

    @property
    def connection_count(self):
        return len(self._held)

    def _run(self):
        _accept_until(self._listener, self._stopping, self._hold)

    def _hold(self, sock):
        if len(self._held) < MAX_CONNECTIONS:
            self._held.append(sock)
        else:
            sock.close()


def _accept_until(listener, stopping, take):
    """Hands each connection made to `listener` (with a short accept time-out)
    to `take` until `stopping` is set or the server's lifetime is over."""
    take_until(lambda: listener.accept()[0], take, stopping, time.monotonic() + LIFETIME)


def _accept_pending(listener):
    """Accepts what is queued on `listener`, then closes it."""
    accepted = []
    listener.setblocking(False)
    with listener:
        while len(accepted) < MAX_CONNECTIONS:
            try:
                accepted.append(listener.accept()[0])
            except OSError:
                break
    return accepted


def unused_port():
    """A port on 127.0.0.1 where nothing listens (free a moment ago)."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]
