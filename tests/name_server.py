# SPDX-License-Identifier: MIT
# A name server for the process tests, on UDP port 53 of a free loopback
# address: answers A and AAAA questions from a table of names, NXDOMAIN for
# any other name, or, when silent, nothing; it keeps every question asked.
import errno
import ipaddress
import random
import socket
import struct
import threading

from server_thread import ServerThread, take_until

TYPES = {1: "A", 28: "AAAA"}
NXDOMAIN = 3


def _free_loopback_socket():
    for _ in range(50):
        address = f"127.{random.randint(1, 254)}.{random.randint(0, 255)}.{random.randint(1, 254)}"
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            sock.bind((address, 53))
            return sock
        except OSError as error:
            sock.close()
            if error.errno != errno.EADDRINUSE:
                raise
    raise RuntimeError("no free loopback address for a name server")


def _question(packet):
    """The question's name (lower case, no final dot), its type and where it ends."""
    labels, at = [], 12
    while packet[at]:
        length = packet[at]
        labels.append(packet[at + 1:at + 1 + length].decode("ascii", "replace").lower())
        at += 1 + length
    qtype, = struct.unpack_from("!H", packet, at + 1)
    return ".".join(labels), qtype, at + 5


class NameServer(ServerThread):
    """`records` maps names to their addresses (IPv4 and IPv6 texts). Use as a
    context manager; `address` goes into resolv.conf."""

    def __init__(self, records=None, silent=False):
        super().__init__()
        self._records = {name.lower(): [ipaddress.ip_address(a) for a in addresses]
                         for name, addresses in (records or {}).items()}
        self._silent = silent
        self._sock = _free_loopback_socket()
        self._sock.settimeout(0.1)
        self.address = self._sock.getsockname()[0]
        self._lock = threading.Lock()
        self._questions = []

    def _close(self):
        self._sock.close()

    @property
    def questions(self):
        """(name, "A" or "AAAA") of every question, in the order asked."""
        with self._lock:
            return list(self._questions)

    def _run(self):
        take_until(lambda: self._sock.recvfrom(4096), self._take, self._stopping)

    def _take(self, datagram):
        packet, peer = datagram
        try:
            name, qtype, end = _question(packet)
        except (IndexError, struct.error):
            return
        with self._lock:
            self._questions.append((name, TYPES.get(qtype, str(qtype))))
        if not self._silent:
            self._sock.sendto(self._answer(packet, name, qtype, end), peer)

    def _answer(self, packet, name, qtype, end):
        addresses = self._records.get(name)
        version = {1: 4, 28: 6}.get(qtype)
        answers = [a for a in addresses or () if a.version == version]
        # A reply, recursion desired and available; NXDOMAIN for an unknown name.
        flags = 0x8180 | (0 if addresses is not None else NXDOMAIN)
        head = struct.pack("!HHHHHH", struct.unpack_from("!H", packet)[0], flags, 1, len(answers), 0, 0)
        records = b"".join(struct.pack("!HHHIH", 0xC00C, qtype, 1, 60, len(a.packed)) + a.packed
                           for a in answers)
        return head + packet[12:end] + records
