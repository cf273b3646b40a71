#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the static OpenSSL, libcurl, c-ares and libdeflate that pelmora links,
# and zlib, the tests' reference inflater, from Debian's source packages of
# its stable release, into a cache outside the work tree. Prints the install prefix on standard output.
#
#   tools/deps.sh [native|armhf|aarch64]
#
# The cache lives in $PELMORA_DEPS_CACHE (default ~/.cache/pelmora-deps), one
# directory per target, recipe and versions, so fresh clones on the same
# machine reuse it. A complete directory is reused without asking the archive;
# with PELMORA_DEPS_REFRESH=1 the archive index is read again and a newer
# served version (a security release) is built beside the old one.
# The machine's apt configuration is left untouched: sources are fetched
# through a private sources file and list directory.
#
# The libraries are built for a neutral prefix (/usr/local) and installed into
# the cache with DESTDIR, so that no directory of this machine is compiled
# into them; two caches in different directories hold the same bytes. Beside
# them: VERSIONS (one line), SOURCES (per library, the Debian source package,
# its version and the SHA-256 of its .dsc) and share/licenses/PACKAGE/.
set -euo pipefail

target=${1:-native}
cache=${PELMORA_DEPS_CACHE:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache/pelmora-deps}
# Bump when the way the libraries are configured or patched changes.
recipe=r7

case $target in
native)
    host_triplet=
    case $(uname -m) in
    x86_64) openssl_target=linux-x86_64 ;;
    aarch64) openssl_target=linux-aarch64 ;;
    armv7*) openssl_target=linux-armv4 ;;
    *) openssl_target= ;; # OpenSSL guesses
    esac
    ;;
armhf) host_triplet=arm-linux-gnueabihf openssl_target=linux-armv4 deb_arch=armhf ;;
aarch64) host_triplet=aarch64-linux-gnu openssl_target=linux-aarch64 deb_arch=arm64 ;;
*) echo "deps.sh: unknown target '$target' (native, armhf or aarch64)" >&2; exit 2 ;;
esac

tools=$(cd "$(dirname "$0")" && pwd)
patches=$tools/patches
log() { echo "deps.sh: $*" >&2; }
die() { echo "deps.sh: $*" >&2; exit 1; }

# A cross build links the build host's own C library, the version of its
# libc6-dev, for the target: unpacked from Debian's packages into the
# prefix's sysroot. Debian's cross packages carry an older glibc, without the
# host release's security updates, whose source the archive may no longer
# serve. A new host version makes a new prefix.
glibc_suffix=
if [ -n "$host_triplet" ]; then
    glibc_v=$(dpkg-query -W -f='${Version}' libc6-dev)
    glibc_suffix=-glibc-$glibc_v
fi

latest_complete() {
    ls -d "$cache/$target-$recipe"-openssl-*-curl-*-zlib-*-c-ares-*-libdeflate-*"$glibc_suffix"/.complete 2>/dev/null |
        sort -V | tail -n 1 || true
}
reuse() {
    local existing
    existing=$(latest_complete)
    if [ -n "$existing" ] && [ "${PELMORA_DEPS_REFRESH:-0}" = 0 ]; then
        dirname "$existing"
        exit 0
    fi
}
# A finished directory (.complete is written last) needs no lock; one build
# per cache at a time, and whoever waited reuses what the first built.
reuse
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
reuse

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/src" "$work/stage"
cat >"$work/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security trixie-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie-updates main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/lists" -o Dir::Cache=/nonexistent-cache -o APT::Sandbox::User=root)
log "reading the trixie source index"
apt-get "${apt_opts[@]}" -qq update >&2

# Records the source package just unpacked in $work/src: name, version and
# the SHA-256 of its .dsc, the line SOURCES keeps.
record_source() {
    local pkg=$1 v=$2 dsc
    dsc=$(ls "$work/src/${pkg}_${v#*:}.dsc")
    echo "$pkg $v $(sha256sum "$dsc" | cut -d' ' -f1)" >>"$work/SOURCES"
}

# Fetches, checks and unpacks one source package from its .dsc's address,
# pinned by the .dsc's SHA-256; the .dsc pins the files it lists in turn.
fetch_pinned() {
    local url=$1 sum=$2 dsc dir file
    dsc=$(basename "$url") dir=$(dirname "$url")
    /usr/lib/apt/apt-helper -qq -o APT::Sandbox::User=root download-file "$url" "$work/src/$dsc" "SHA256:$sum" >&2 || return 1
    while read -r sum _ file; do
        /usr/lib/apt/apt-helper -qq -o APT::Sandbox::User=root download-file "$dir/$file" "$work/src/$file" "SHA256:$sum" >&2 || return 1
    done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$work/src/$dsc")
    (cd "$work/src" && dpkg-source -q -x "$dsc" >/dev/null 2>&1)
}

# Fetches and unpacks the newest listed version of package $1 whose upstream
# version starts with $2 and that the archive actually serves; prints the
# version. When the archive serves none of them, $3 (version), $4 (address of
# its .dsc) and $5 (the .dsc's SHA-256) name a pinned one that it does serve.
fetch() {
    local pkg=$1 line=$2 pinned=${3:-} v
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -uVr); do
        case ${v#*:} in "$line"*) ;; *) continue ;; esac
        log "fetching $pkg $v"
        if (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "$pkg=$v" >/dev/null 2>"$work/$pkg.log"); then
            record_source "$pkg" "$v"
            echo "$v"
            return 0
        fi
        log "  not served: $(tail -n 1 "$work/$pkg.log")"
        rm -rf "$work/src/$pkg"*
    done
    if [ -n "$pinned" ]; then
        log "fetching $pkg $pinned, pinned by the SHA-256 of its .dsc"
        if fetch_pinned "$4" "$5"; then
            record_source "$pkg" "$pinned"
            echo "$pinned"
            return 0
        fi
        rm -rf "$work/src/$pkg"*
    fi
    log "no version $line* of $pkg could be fetched"
    return 1
}

openssl_v=$(fetch openssl 3.5)
curl_v=$(fetch curl 8.14)
zlib_v=$(fetch zlib 1.3)
# The security release of c-ares that trixie's index names may not be on the
# mirrors yet; the one before it is.
c_ares_v=$(fetch c-ares 1.34 1.34.5-1+deb13u1 \
    http://deb.debian.org/debian-security/pool/updates/main/c/c-ares/c-ares_1.34.5-1+deb13u1.dsc \
    8848358552603070f98f37679a9361b4da8405b841bbf59d002556571670f7f1)
libdeflate_v=$(fetch libdeflate 1.23)
upstream() { local v=${1#*:}; v=${v%-*}; echo "${v##*really}"; }
openssl_up=$(upstream "$openssl_v")
curl_up=$(upstream "$curl_v")
zlib_up=$(upstream "$zlib_v")
c_ares_up=$(upstream "$c_ares_v")
libdeflate_up=$(upstream "$libdeflate_v")
case $openssl_up in 3.[5-9]* | 3.[1-9][0-9]* | [4-9].*) ;; *) die "OpenSSL $openssl_up is older than 3.5" ;; esac

prefix="$cache/$target-$recipe-openssl-$openssl_up-curl-$curl_up-zlib-$zlib_up-c-ares-$c_ares_up-libdeflate-$libdeflate_up$glibc_suffix"
if [ -e "$prefix/.complete" ]; then
    log "the newest served versions are built already"
    echo "$prefix"
    exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
jobs=$(nproc)
srcdir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }
# The packages' own release dates stand for "now" wherever a build records a
# time, so that two builds give the same bytes.
release_date() { dpkg-parsechangelog -l "$(srcdir "$1")/debian/changelog" -STimestamp; }

# What pelmora's code is compiled with too: one section per function and
# object, so that the final link drops what nothing calls.
sections="-ffunction-sections -fdata-sections"
# No unwind tables: these are C libraries that nothing unwinds through (no
# exception crosses them, no thread is cancelled), and the tables took a
# tenth of the executable.
no_unwind="-fno-asynchronous-unwind-tables -fno-unwind-tables"
cross_flags=
if [ -n "$host_triplet" ]; then
    export CC=$host_triplet-gcc AR=$host_triplet-ar RANLIB=$host_triplet-ranlib
    command -v "$CC" >/dev/null || die "$CC is missing (tools/setup.sh $target installs it)"
    # The host release's packages for the target, through a private sources
    # file and list directory: apt checks each against the signed index.
    host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    keyring="signed-by=/usr/share/keyrings/debian-archive-keyring.gpg"
    for suite in "debian $host_release" "debian-security $host_release-security" "debian $host_release-updates"; do
        read -r archive dist <<<"$suite"
        echo "deb [arch=$deb_arch $keyring] http://deb.debian.org/$archive $dist main"
        echo "deb-src [$keyring] http://deb.debian.org/$archive $dist main"
    done >"$work/host.list"
    mkdir -p "$work/host-lists/partial" "$work/debs"
    host_apt=(-o "Dir::Etc::SourceList=$work/host.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$work/host-lists" -o Dir::Cache=/nonexistent-cache
              -o APT::Sandbox::User=root -o "APT::Architecture=$deb_arch" -o "APT::Architectures=$deb_arch")
    log "reading the $host_release index for $deb_arch"
    apt-get "${host_apt[@]}" -qq update >&2
    log "unpacking glibc $glibc_v for $deb_arch into the sysroot"
    (cd "$work/debs" && apt-get "${host_apt[@]}" -qq download "libc6=$glibc_v" "libc6-dev=$glibc_v" >&2) ||
        die "the host's glibc $glibc_v is not served for $deb_arch (apt-get upgrade the host, then build again)"
    sysroot=$prefix/sysroot
    for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
    dsc_sum=$(apt-get "${host_apt[@]}" -qq --only-source --print-uris source "glibc=$glibc_v" |
        sed -nE "s/^'[^']*' glibc_[^ ]*\.dsc [0-9]+ SHA256:([0-9a-f]{64})$/\1/p")
    [ -n "$dsc_sum" ] || die "the $host_release source index has no glibc $glibc_v"
    echo "glibc $glibc_v $dsc_sum" >>"$work/SOURCES"
    mkdir -p "$prefix/share/licenses/glibc"
    cp "$sysroot/usr/share/doc/libc6/copyright" "$prefix/share/licenses/glibc/"
    # Headers through the environment: OpenSSL records its compiler flags in
    # the library, and they would name this machine's cache.
    cross_flags=-nostdinc
    export C_INCLUDE_PATH LDFLAGS
    C_INCLUDE_PATH=$("$tools/sysroot_flags.sh" include-path "$CC" "$sysroot")
    LDFLAGS=$("$tools/sysroot_flags.sh" link "$CC" "$sysroot" | tr '\n' ' ')
fi
if [ "$target" = armhf ]; then
    # 64-bit time_t, so that time stamps stay right after 2038.
    cross_flags+=" -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
fi

# Copies what "make install DESTDIR=stage" put under /usr/local into the
# cache, without the files that would name /usr/local to a later consumer
# (pkg-config, CMake and libtool descriptions, curl-config).
take_stage() {
    cp -a "$work/stage/usr/local/." "$prefix/"
    rm -rf "$work/stage"/* "$prefix/lib/pkgconfig" "$prefix/lib/cmake" "$prefix/bin"
    rm -f "$prefix"/lib/*.la
}

# Keeps a package's licence text where tools/release.sh finds it.
keep_licence() {
    mkdir -p "$prefix/share/licenses/$1"
    cp "$2" "$prefix/share/licenses/$1/"
}

log "building zlib $zlib_up"
(
    cd "$(srcdir zlib)"
    # -O2: inflate speed matters for large replies.
    CFLAGS="-O2 -fPIC $sections $no_unwind -ffile-prefix-map=$PWD=zlib $cross_flags" \
        ./configure --static --prefix=/usr/local >&2
    make -j"$jobs" libz.a >&2
    mkdir -p "$prefix/lib" "$prefix/include"
    cp libz.a "$prefix/lib/"
    cp zlib.h zconf.h "$prefix/include/"
    keep_licence zlib LICENSE
)

log "building libdeflate $libdeflate_up"
(
    cd "$(srcdir libdeflate)"
    # Only its CRC-32 is called (the gzip trailer's check, with carry-less
    # multiplication or ARM's CRC instructions where the processor has them);
    # the link drops the rest. Its sources compile alone, without its CMake.
    mkdir -p "$work/libdeflate" "$prefix/lib" "$prefix/include"
    for src in lib/*.c lib/x86/cpu_features.c lib/arm/cpu_features.c; do
        obj=$work/libdeflate/$(echo "${src%.c}" | tr / _).o
        ${CC:-cc} -O2 $sections $no_unwind -ffile-prefix-map="$PWD"=libdeflate $cross_flags -I. -c "$src" -o "$obj" >&2
    done
    ${AR:-ar} rcsD "$prefix/lib/libdeflate.a" "$work"/libdeflate/*.o >&2
    cp libdeflate.h "$prefix/include/"
    keep_licence libdeflate COPYING
)

log "building OpenSSL $openssl_up"
(
    cd "$(srcdir openssl)"
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(release_date openssl)
    # A TLS 1.2/1.3 client: RSA, RSA-PSS, ECDSA, EdDSA, X25519, ML-KEM,
    # P-256/384/521, DH (the default TLS 1.2 list offers DHE suites), AES-GCM,
    # AES-CBC, ChaCha20-Poly1305, SHA-1, SHA-2 (SHA-3 is not separable). Every
    # other algorithm, protocol and subsystem is left out; Configure refuses
    # an option it does not know, so each one below exists in this version.
    # no-multiblock: the pipelined writes of large TLS 1.2 CBC records (a
    # server's business) with their multi-buffer SHA code. The assembler paths
    # stay on. Error strings stay (libcurl's messages quote them); source file
    # names in errors do not.
    drop=(
        # build products and loading at run time
        no-shared no-apps no-tests no-docs no-dso no-module no-engine no-legacy
        no-ui-console no-autoload-config no-deprecated no-filenames
        # OpenSSL's own sockets and address lookups: libcurl hands it the
        # connection, and they would draw in the C library's resolver
        no-sock
        # protocols and TLS extensions no handshake of ours reaches
        no-ssl3 no-tls1 no-tls1_1 no-dtls no-dgram no-quic no-srp no-psk no-srtp
        no-nextprotoneg no-ssl-trace no-tfo no-comp no-ct no-ocsp no-http
        no-integrity-only-ciphers no-multiblock
        # message formats and protocols beside TLS
        no-cms no-ts no-cmp no-rfc3779 no-async no-thread-pool
        # legacy, national and unused algorithms
        no-aria no-bf no-blake2 no-argon2 no-camellia no-cast no-des no-idea
        no-md4 no-mdc2 no-rc2 no-rc4 no-rc5 no-rmd160 no-seed no-whirlpool
        no-sm2 no-sm3 no-sm4 no-gost no-ec2m no-dsa no-ml-dsa no-slh-dsa
        no-ocb no-siv no-cmac no-siphash no-scrypt
    )
    # The AVX-512 AES-GCM and AES-XTS code is 700 kB of machine code; the
    # AES-NI/AVX code beside it stays and encrypts at gigabytes a second.
    # The generators emit stubs that report no AVX-512 when told so.
    for file in crypto/modes/asm/aes-gcm-avx512.pl crypto/aes/asm/aesni-xts-avx512.pl; do
        [ -f "$file" ] && grep -q '^open OUT' "$file" ||
            die "the OpenSSL patch 'no AVX-512 in $file' does not apply: no 'open OUT' line in OpenSSL $openssl_up"
        sed -i '0,/^open OUT/s//$avx512vaes = 0; # tools\/deps.sh: stubs only\nopen OUT/' "$file"
        grep -Fq '$avx512vaes = 0; # tools/deps.sh' "$file" ||
            die "the OpenSSL patch 'no AVX-512 in $file' did not apply"
    done
    ./Configure $openssl_target --prefix=/usr/local --libdir=lib --openssldir=/etc/ssl \
        "${drop[@]}" -Os $sections $no_unwind $cross_flags >&2
    make -j"$jobs" build_libs >&2
    make install_dev DESTDIR="$work/stage" >&2
    take_stage
    keep_licence openssl LICENSE.txt
)

# Applies tools/patches/$1.patch to the source in the working directory and
# stops, naming the patch, when it does not apply.
apply_patch() {
    patch -p1 --forward --batch --silent <"$patches/$1.patch" >&2 ||
        die "the patch '$1' does not apply to $(basename "$PWD")"
}

log "building c-ares $c_ares_up"
(
    cd "$(srcdir c-ares)"
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(release_date c-ares)
    # Service names would be looked up through the C library's name-service
    # switch, which loads the host's shared libraries into the process.
    apply_patch c-ares-no-service-lookup
    host_opt=()
    [ -z "$host_triplet" ] || host_opt=(--host="$host_triplet")
    # The resolver libcurl asks: it reads /etc/hosts and /etc/resolv.conf
    # itself and never calls the C library's resolver. No threads: the one
    # transfer runs on the program's thread.
    CFLAGS="-Os $sections $no_unwind -ffile-prefix-map=$PWD=c-ares $cross_flags" \
    PKG_CONFIG=false ./configure "${host_opt[@]}" --prefix=/usr/local \
        --disable-shared --enable-static --with-pic --disable-tests \
        --disable-cares-threads >&2
    make -C src/lib -j"$jobs" libcares.la >&2
    make -C src/lib install-libLTLIBRARIES DESTDIR="$work/stage" >&2
    make -C include install DESTDIR="$work/stage" >&2
    take_stage
    keep_licence c-ares LICENSE.md
)

log "building curl $curl_up"
(
    cd "$(srcdir curl)"
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(release_date curl)
    # Sets "#define NAME VALUE" in a file and stops, naming the patch, when
    # the file has no such line.
    patch_define() {
        local file=$1 name=$2 value=$3
        if ! grep -Eq "^#define $name[[:space:]]" "$file"; then
            die "the curl patch '$name = $value' does not apply: $file of curl $curl_up has no '#define $name'"
        fi
        sed -i -E "s/^(#define $name[[:space:]]+).*/\\1$value/" "$file"
        grep -Fq "$value" <(grep -E "^#define $name[[:space:]]" "$file") ||
            die "the curl patch '$name = $value' did not apply to $file of curl $curl_up"
    }
    # The reply header block may be as large as pelmora's own limit,
    # ReplyFraming::kMaxHeaderBytes, the one that applies, one line included,
    # and hold any number of fields within that size.
    header_limit='(10*1024*1024)'
    patch_define lib/http.h MAX_HTTP_RESP_HEADER_SIZE "$header_limit"
    patch_define lib/http.h MAX_HTTP_RESP_HEADER_COUNT "$header_limit"
    patch_define include/curl/curl.h CURL_MAX_HTTP_HEADER "$header_limit"
    # A trailer line of a chunked body may be as long as a header line: the
    # stock 4 KiB fails a reply whose trailer the tool ignores anyway.
    patch_define lib/curlx/dynbuf.h DYN_H1_TRAILER "$header_limit"
    host_opt=()
    [ -z "$host_triplet" ] || host_opt=(--host="$host_triplet")
    # HTTP/1.1 over TLS with c-ares as the resolver and nothing else: no
    # proxies, cookies, authentication, other protocols, HTTP/2 or 3, IDN,
    # PSL, netrc, alt-svc, HSTS, DoH. pelmora decodes gzip itself, so libcurl
    # goes without zlib. Verbose strings stay: without them libcurl's error
    # texts lose the system's reason (see docs/build.md).
    CFLAGS="-Os $sections $no_unwind -ffile-prefix-map=$PWD=curl $cross_flags" \
    PKG_CONFIG=false ./configure "${host_opt[@]}" --prefix=/usr/local \
        --disable-shared --enable-static --with-pic \
        --with-openssl="$prefix" --enable-ares="$prefix" --without-zlib \
        --enable-http --disable-ftp --disable-file --disable-ldap --disable-ldaps \
        --disable-rtsp --disable-dict --disable-telnet --disable-tftp --disable-pop3 \
        --disable-imap --disable-smb --disable-smtp --disable-gopher --disable-mqtt \
        --disable-ipfs --disable-websockets --disable-proxy --disable-cookies \
        --disable-alt-svc --disable-hsts --disable-netrc --disable-doh --disable-ntlm \
        --disable-kerberos-auth --disable-negotiate-auth --disable-aws --disable-mime \
        --disable-form-api --disable-unix-sockets --disable-docs --disable-manual \
        --disable-libcurl-option \
        --disable-http-auth --disable-basic-auth --disable-bearer-auth \
        --disable-digest-auth --disable-tls-srp --disable-sspi --disable-bindlocal \
        --disable-dateparse --disable-progress-meter --disable-dnsshuffle \
        --disable-get-easy-options --disable-headers-api --disable-sha512-256 \
        --disable-httpsrr --disable-ech --disable-ssls-export \
        --disable-openssl-auto-load-config --disable-ca-search \
        --without-nghttp2 --without-nghttp3 --without-ngtcp2 --without-openssl-quic \
        --without-quiche --without-msh3 --without-libidn2 --without-libpsl \
        --without-brotli --without-zstd --without-libssh2 --without-libssh \
        --without-librtmp --without-libgsasl --without-ca-bundle --without-ca-path \
        --without-ca-fallback --without-ca-embed >&2
    make -C lib -j"$jobs" libcurl.la >&2
    make -C lib install-libLTLIBRARIES DESTDIR="$work/stage" >&2
    make -C include install DESTDIR="$work/stage" >&2
    take_stage
    keep_licence curl COPYING
)

# Nothing of this machine may be left in the libraries.
if grep -rlaF -e "$work" -e "$cache" "$prefix/lib" >&2; then
    die "the libraries above name a directory of this machine"
fi
echo "openssl $openssl_v, curl $curl_v, zlib $zlib_v, c-ares $c_ares_v, libdeflate $libdeflate_v" >"$prefix/VERSIONS"
cp "$work/SOURCES" "$prefix/SOURCES"
touch "$prefix/.complete"
log "installed into $prefix"
echo "$prefix"
