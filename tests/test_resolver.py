# SPDX-License-Identifier: MIT
# Names resolved inside the executable from the host's files alone, as on any
# host it is copied to. Each run is in a throwaway root holding the static
# executable, the test roots and the case's resolver files, with the target's
# C library and a name-service module that aborts when loaded beside them, as
# a host's own name-service switch would have them.
import os
import shutil
import signal
import socket
import tempfile
import unittest
from pathlib import Path

from harness import EMPTY_TABLE, EMULATOR, SERVICE_PATH, TEST_BUILD, ProcessTest, pki, run, serve
from https_server import json_reply
from name_server import NameServer
from pki import NAMED_HOST

NSS_PROBE = os.environ.get("PELMORA_NSS_PROBE", "")
NSS_PROBE_CONTROL = os.environ.get("PELMORA_NSS_PROBE_CONTROL", "")
TARGET_MULTIARCH = os.environ.get("PELMORA_TARGET_MULTIARCH", "")
TARGET_LIBC_DIR = os.environ.get("PELMORA_TARGET_LIBC_DIR", "")
CHROOT = shutil.which("chroot", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
# ./test.sh run as root asks for this suite: then a static build that cannot
# run it fails instead of skipping it.
REQUIRED = os.environ.get("PELMORA_REQUIRE_ROOT_SUITES") == "1"

EMPTY_LIST = json_reply('{"code":0,"data":[]}')
# The switch of a host whose own module comes first, as mdns or systemd
# modules do on common distributions.
NSSWITCH = "hosts: probe files dns\n"
IPV4 = f"127.0.0.1 {NAMED_HOST}\n"
IPV6 = f"::1 {NAMED_HOST}\n"
# Wide bounds around the 5 s deadline: a loaded machine may be slow to start.
EARLIEST, LATEST = 4.5, 8.0
# A failure the name server gives is not waited for.
AT_ONCE = 2.5


def has_ipv6_loopback():
    try:
        socket.create_server(("::1", 0), family=socket.AF_INET6).close()
        return True
    except OSError:
        return False


def throwaway_root_problem():
    """Why runs in a throwaway root are not possible here, or None."""
    if not NSS_PROBE:
        return "not a static build: a throwaway root holds a static executable only"
    if os.geteuid() != 0:
        return "chroot needs root"
    if CHROOT is None:
        return "chroot is not installed"
    return None


class ThrowawayRoot:
    """A root directory with pelmora-test, the probe's control, the test roots
    and `etc` (file name to text) in /etc; the probe module, the target's C
    library and its loader in /lib/MULTIARCH; under emulation, the emulator."""

    def __init__(self, etc):
        self.dir = Path(tempfile.mkdtemp(prefix="pelmora-root-"))
        (self.dir / "etc").mkdir()
        for name, text in {"nsswitch.conf": NSSWITCH, **etc}.items():
            (self.dir / "etc" / name).write_text(text)
        shutil.copy(TEST_BUILD, self.dir / "pelmora-test")
        shutil.copy(NSS_PROBE_CONTROL, self.dir / "nss-probe-control")
        shutil.copy(pki().root.cert, self.dir / "roots.pem")
        libraries = self.dir / "lib" / TARGET_MULTIARCH
        libraries.mkdir(parents=True)
        shutil.copy(NSS_PROBE, libraries / "libnss_probe.so.2")
        libc = Path(TARGET_LIBC_DIR)
        for library in [libc / "libc.so.6", *libc.glob("ld-linux*")]:
            shutil.copy(library, libraries / library.name)
        if EMULATOR:
            emulator = Path(shutil.which(EMULATOR[0]))
            (self.dir / emulator.parent.relative_to("/")).mkdir(parents=True, exist_ok=True)
            shutil.copy(emulator, self.dir / emulator.relative_to("/"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def run(self, binary, env=None):
        return run(binary, env=env, wrapper=[CHROOT, str(self.dir)])

    def query(self, origin):
        return self.run("/pelmora-test", {"PELMORA_TEST_ORIGIN": origin, "PELMORA_TEST_ROOTS": "/roots.pem"})

    def probe_ran(self):
        return (self.dir / "nss-probe-ran").exists()


class ResolverTest(ProcessTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        problem = throwaway_root_problem()
        if problem and REQUIRED and NSS_PROBE:
            raise AssertionError(f"the resolver suite must run here, but {problem}")
        if problem:
            raise unittest.SkipTest(problem)

    def assertQueriedAlone(self, root, origin):
        """The run in `root` printed the table and no code of the host ran."""
        result = root.query(origin)
        self.assertPrinted(result, EMPTY_TABLE)
        self.assertFalse(root.probe_ran(), "the host's name-service module ran inside the process")


class HostsFile(ResolverTest):
    def test_the_c_librarys_resolver_would_run_the_host_module(self):
        # The roots' own proof: a static executable that resolves through the
        # C library loads the module and dies of it there.
        with ThrowawayRoot({"hosts": IPV4}) as root:
            result = root.run("/nss-probe-control")
            self.assertTrue(root.probe_ran())
        self.assertEqual(result.status, -signal.SIGABRT)

    def test_host_module_first_in_the_switch_never_runs(self):
        with serve(EMPTY_LIST, host=NAMED_HOST) as server, ThrowawayRoot({"hosts": IPV4}) as root:
            self.assertQueriedAlone(root, server.origin)

    def test_the_family_that_listens_is_reached_in_either_order(self):
        # No /etc/host.conf: both lines of a name count, whichever comes first.
        for hosts, address in [(IPV4 + IPV6, "127.0.0.1"), (IPV4 + IPV6, "::1"),
                               (IPV6 + IPV4, "127.0.0.1"), (IPV6 + IPV4, "::1"),
                               (IPV6, "::1")]:
            with self.subTest(hosts=hosts, listening=address):
                if ":" in address and not has_ipv6_loopback():
                    self.skipTest("this host has no IPv6 loopback address")
                with serve(EMPTY_LIST, address=address, host=NAMED_HOST) as server, \
                        ThrowawayRoot({"hosts": hosts}) as root:
                    self.assertQueriedAlone(root, server.origin)


class NameServers(ResolverTest):
    def test_search_domain_is_not_asked_before_a_name_with_enough_dots(self):
        # The name's two dots reach ndots (1 by default, 2 here): it is asked
        # as it is, and answered, so the search domain is never tried.
        records = {NAMED_HOST: ["127.0.0.1"], f"{NAMED_HOST}.corp.example": ["192.0.2.1"]}
        for options in ("", "options ndots:2\n"):
            with self.subTest(options=options):
                with NameServer(records) as name_server, serve(EMPTY_LIST, host=NAMED_HOST) as server:
                    resolv_conf = f"nameserver {name_server.address}\nsearch corp.example\n{options}"
                    with ThrowawayRoot({"resolv.conf": resolv_conf}) as root:
                        self.assertQueriedAlone(root, server.origin)
                    names = {name for name, _ in name_server.questions}
                self.assertEqual(names, {NAMED_HOST})

    def test_unknown_name_fails_at_once(self):
        origin = f"https://{NAMED_HOST}:8443"
        with NameServer({}) as name_server, \
                ThrowawayRoot({"resolv.conf": f"nameserver {name_server.address}\n"}) as root:
            result = root.query(origin)
            self.assertFalse(root.probe_ran())
        cause = self.assertTransportFailure(result, origin + SERVICE_PATH)
        self.assertIn(f"Could not resolve host: {NAMED_HOST}", cause)
        self.assertLess(result.seconds, AT_ONCE)

    def test_silent_name_server_ends_with_the_deadline(self):
        # The resolver alone would wait 15 s; the run ends with the deadline.
        origin = f"https://{NAMED_HOST}:8443"
        resolv_conf = "nameserver {}\noptions timeout:15 attempts:1\n"
        with NameServer(silent=True) as name_server, \
                ThrowawayRoot({"resolv.conf": resolv_conf.format(name_server.address)}) as root:
            result = root.query(origin)
            self.assertFalse(root.probe_ran())
        self.assertIn((NAMED_HOST, "A"), name_server.questions)
        self.assertTransportFailure(result, origin + SERVICE_PATH)
        self.assertTrue(EARLIEST <= result.seconds <= LATEST, result.seconds)


if __name__ == "__main__":
    unittest.main()
