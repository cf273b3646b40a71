# SPDX-License-Identifier: MIT
# Throwaway test PKI made at run time with the openssl command-line tool:
# two unrelated roots, an intermediate, and valid, misnamed and expired leaves,
# with ECDSA P-256 keys unless a leaf is named for another kind of key; leaves
# and intermediates issued on a given second, when asked for.
import functools
import os
import subprocess
from dataclasses import dataclass
from pathlib import Path

OPENSSL = os.environ.get("PELMORA_OPENSSL", "openssl")

# A name with dots that only the resolver files of a test can resolve.
NAMED_HOST = "rates.pelmora.test"
LOCALHOST_NAMES = f"DNS:localhost,DNS:{NAMED_HOST},IP:127.0.0.1"

# genpkey arguments per kind of key.
KEY_KINDS = {
    "P-256": ["-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"],
    "P-384": ["-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"],
    "RSA": ["-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"],
    "RSA-PSS": ["-algorithm", "RSA-PSS", "-pkeyopt", "rsa_keygen_bits:2048"],
    "Ed25519": ["-algorithm", "ED25519"],
}

CONFIG = """\
[req]
distinguished_name = req_dn
prompt = no
[req_dn]
[ca]
default_ca = issuer
[issuer]
database = {dir}/index.txt
new_certs_dir = {dir}/issued
serial = {dir}/serial
default_md = sha256
policy = any_name
unique_subject = no
email_in_dn = no
[any_name]
commonName = supplied
[root_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
"""

CA_EXTENSIONS = """\
[ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
"""

LEAF_EXTENSIONS = """\
[ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
subjectAltName = {names}
"""

# A server certificate that names its host only in the subject's common name.
SUBJECT_ONLY_EXTENSIONS = LEAF_EXTENSIONS.replace("subjectAltName = {names}\n", "")


@dataclass
class Credential:
    """A certificate, its key, and the chain a server sends (leaf first, no root)."""
    name: str
    key: Path
    cert: Path
    chain: Path


class Pki:
    """All certificates the process tests need, made into `directory`."""

    def __init__(self, directory):
        self.dir = Path(directory)
        (self.dir / "issued").mkdir()
        (self.dir / "index.txt").write_text("")
        (self.dir / "serial").write_text("1000\n")
        self._config = self.dir / "openssl.cnf"
        self._config.write_text(CONFIG.format(dir=self.dir))

        self.root = self._root("root", "Pelmora Test Root")
        self.other_root = self._root("other-root", "Unrelated Test Root")
        self.intermediate = self._issue("intermediate", "Pelmora Test Intermediate",
                                        self.root, CA_EXTENSIONS)
        self.localhost = self._leaf("localhost", "localhost", self.intermediate, LOCALHOST_NAMES)
        self.other_name = self._leaf("other-name", "other.test", self.intermediate,
                                     "DNS:other.test")
        self.expired = self._leaf("expired", "localhost", self.intermediate, LOCALHOST_NAMES,
                                  period=("20200101000000Z", "20210101000000Z"))
        self.foreign = self._leaf("foreign", "localhost", self.other_root, LOCALHOST_NAMES)
        self.subject_only = self._issue("subject-only", "localhost", self.intermediate,
                                        SUBJECT_ONLY_EXTENSIONS)

    # Leaves for localhost with other kinds of keys, made when first asked for.
    @functools.cached_property
    def rsa_leaf(self):
        return self._localhost_leaf("RSA")

    @functools.cached_property
    def rsa_pss_leaf(self):
        return self._localhost_leaf("RSA-PSS")

    @functools.cached_property
    def ed25519_leaf(self):
        return self._localhost_leaf("Ed25519")

    @functools.cached_property
    def p384_leaf(self):
        return self._localhost_leaf("P-384")

    def dated_leaf(self, name, start, issuer=None, names="DNS:localhost,IP:127.0.0.1"):
        """A localhost leaf under `issuer` (the intermediate by default) whose
        validity starts at `start` (YYYYMMDDHHMMSSZ) and ends in 2040, past
        what a 32-bit time_t holds."""
        return self._leaf(name, "localhost", issuer or self.intermediate, names,
                          period=(start, "20400101000000Z"))

    def dated_intermediate(self, name, start):
        """Another intermediate under the root, valid from `start`."""
        return self._issue(name, "Pelmora Test Intermediate", self.root, CA_EXTENSIONS,
                           period=(start, "20400101000000Z"))

    def _localhost_leaf(self, kind):
        return self._leaf(kind.lower(), "localhost", self.intermediate, LOCALHOST_NAMES, kind=kind)

    def _openssl(self, *args):
        subprocess.run([OPENSSL, *args], check=True, capture_output=True, timeout=30)

    def _key(self, name, kind="P-256"):
        key = self.dir / f"{name}.key"
        self._openssl("genpkey", *KEY_KINDS[kind], "-out", str(key))
        return key

    def _root(self, name, common_name):
        key = self._key(name)
        cert = self.dir / f"{name}.pem"
        self._openssl("req", "-config", str(self._config), "-x509", "-new", "-key", str(key),
                      "-subj", f"/CN={common_name}", "-days", "3650", "-sha256",
                      "-extensions", "root_ext", "-out", str(cert))
        return Credential(name, key, cert, cert)

    def _issue(self, name, common_name, issuer, extensions, period=None, kind="P-256"):
        key = self._key(name, kind)
        request = self.dir / f"{name}.csr"
        self._openssl("req", "-config", str(self._config), "-new", "-key", str(key),
                      "-subj", f"/CN={common_name}", "-out", str(request))
        extfile = self.dir / f"{name}.ext"
        extfile.write_text(extensions)
        cert = self.dir / f"{name}.pem"
        validity = ["-startdate", period[0], "-enddate", period[1]] if period else ["-days", "30"]
        self._openssl("ca", "-config", str(self._config), "-batch", "-notext",
                      "-cert", str(issuer.cert), "-keyfile", str(issuer.key),
                      "-extfile", str(extfile), "-extensions", "ext", *validity,
                      "-in", str(request), "-out", str(cert))
        chain = self.dir / f"{name}-chain.pem"
        issuer_chain = b"" if issuer.chain == issuer.cert else issuer.chain.read_bytes()
        chain.write_bytes(cert.read_bytes() + issuer_chain)
        return Credential(name, key, cert, chain)

    def _leaf(self, name, common_name, issuer, names, period=None, kind="P-256"):
        return self._issue(name, common_name, issuer, LEAF_EXTENSIONS.format(names=names), period, kind)

    def hashed_dir(self, credential):
        """A directory holding `credential`'s certificate under its subject hash,
        the layout that SSL_CERT_DIR names."""
        directory = self.dir / f"{credential.name}-hashed"
        directory.mkdir(exist_ok=True)
        subject_hash = subprocess.run(
            [OPENSSL, "x509", "-hash", "-noout", "-in", str(credential.cert)],
            check=True, capture_output=True, text=True, timeout=30).stdout.strip()
        (directory / f"{subject_hash}.0").write_bytes(credential.cert.read_bytes())
        return directory
