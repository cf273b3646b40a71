# SPDX-License-Identifier: MIT
# Parser for the first TLS record a client sends: its ClientHello, its cipher
# suites and the extensions the tests look at (server name, groups, versions, ALPN).
from dataclasses import dataclass

SERVER_NAME = 0
SUPPORTED_GROUPS = 10
ALPN = 16
SUPPORTED_VERSIONS = 43
KEY_SHARE = 51


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("truncated ClientHello")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def number(self, n):
        return int.from_bytes(self.take(n), "big")

    def vector(self, length_bytes):
        return Reader(self.take(self.number(length_bytes)))

    def done(self):
        return self.pos == len(self.data)


@dataclass
class ClientHello:
    cipher_suites: list
    extensions: list  # (type, data) in the order sent

    def fixed_parts(self):
        """What a client sends alike on every connection: the cipher suites and
        the extensions in order, each key share reduced to its group."""
        extensions = []
        for kind, data in self.extensions:
            if kind == KEY_SHARE:
                shares, groups = Reader(data).vector(2), []
                while not shares.done():
                    groups.append(shares.number(2))
                    shares.vector(2)
                data = groups
            extensions.append((kind, data))
        return self.cipher_suites, extensions

    def extension(self, kind):
        return next((data for t, data in self.extensions if t == kind), None)

    def extension_types(self):
        return [t for t, _ in self.extensions]

    def server_names(self):
        data = self.extension(SERVER_NAME)
        if data is None:
            return []
        names, entries = [], Reader(data).vector(2)
        while not entries.done():
            name_type = entries.number(1)
            name = entries.vector(2).data
            if name_type == 0:
                names.append(name.decode("ascii", "replace"))
        return names

    def _numbers(self, kind, length_bytes):
        data = self.extension(kind)
        if data is None:
            return None
        items = Reader(data).vector(length_bytes)
        values = []
        while not items.done():
            values.append(items.number(2))
        return values

    def supported_groups(self):
        return self._numbers(SUPPORTED_GROUPS, 2)

    def supported_versions(self):
        return self._numbers(SUPPORTED_VERSIONS, 1)


def parse_client_hello(record):
    """Parses one TLS plaintext record that holds a whole ClientHello."""
    outer = Reader(record)
    if outer.number(1) != 22:
        raise ValueError("not a handshake record")
    outer.take(2)
    fragment = outer.vector(2)
    if fragment.number(1) != 1:
        raise ValueError("not a ClientHello")
    hello = fragment.vector(3)
    hello.take(2 + 32)          # legacy version, random
    hello.vector(1)             # session id
    suites = hello.vector(2)
    cipher_suites = []
    while not suites.done():
        cipher_suites.append(suites.number(2))
    hello.vector(1)             # compression methods
    extensions = []
    if not hello.done():
        block = hello.vector(2)
        while not block.done():
            kind = block.number(2)
            extensions.append((kind, block.vector(2).data))
    return ClientHello(cipher_suites, extensions)
