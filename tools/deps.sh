#!/usr/bin/env bash
# Builds the static OpenSSL, libcurl and zlib that pelmora links, from
# Debian's source packages of its stable release, into a cache outside the
# work tree. Prints the install prefix on standard output.
#
#   tools/deps.sh [native|armhf]
#
# The cache lives in $PELMORA_DEPS_CACHE (default ~/.cache/pelmora-deps), one
# directory per target and versions, so fresh clones on the same machine reuse
# it. The machine's apt configuration is left untouched: sources are fetched
# through a private sources file and list directory.
set -euo pipefail

target=${1:-native}
cache=${PELMORA_DEPS_CACHE:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache/pelmora-deps}
# Bump when the way the libraries are configured or patched changes.
recipe=r2

case $target in
native) host_triplet= ;;
armhf) host_triplet=arm-linux-gnueabihf ;;
*) echo "deps.sh: unknown target '$target' (native or armhf)" >&2; exit 2 ;;
esac

log() { echo "deps.sh: $*" >&2; }

# One build per cache at a time; whoever waits reuses what the first built.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

existing=$(ls -d "$cache/$target"-"$recipe"-openssl-*-curl-*-zlib-*/.complete 2>/dev/null | sort -V | tail -n 1 || true)
if [ -n "$existing" ]; then
    dirname "$existing"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/src"
cat >"$work/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security trixie-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie-updates main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/lists" -o Dir::Cache=/nonexistent-cache -o APT::Sandbox::User=root)
log "reading the trixie source index"
apt-get "${apt_opts[@]}" -qq update >&2

# Fetches and unpacks the newest listed version of package $1 whose upstream
# version starts with $2 and that the archive actually serves.
fetch() {
    local pkg=$1 line=$2 v
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -uVr); do
        case ${v#*:} in "$line"*) ;; *) continue ;; esac
        log "fetching $pkg $v"
        if (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "$pkg=$v" >/dev/null 2>"$work/$pkg.log"); then
            echo "$v"
            return 0
        fi
        log "  not served: $(tail -n 1 "$work/$pkg.log")"
        rm -rf "$work/src/$pkg"*
    done
    log "no version $line* of $pkg could be fetched"
    return 1
}

openssl_v=$(fetch openssl 3.5)
curl_v=$(fetch curl 8.14)
zlib_v=$(fetch zlib 1.3)
upstream() { local v=${1#*:}; v=${v%-*}; echo "${v##*really}"; }
openssl_up=$(upstream "$openssl_v")
curl_up=$(upstream "$curl_v")
zlib_up=$(upstream "$zlib_v")
case $openssl_up in 3.[5-9]* | 3.[1-9][0-9]* | [4-9].*) ;; *) log "OpenSSL $openssl_up is older than 3.5"; exit 1 ;; esac

prefix="$cache/$target-$recipe-openssl-$openssl_up-curl-$curl_up-zlib-$zlib_up"
rm -rf "$prefix"
mkdir -p "$prefix"
jobs=$(nproc)
srcdir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

if [ -n "$host_triplet" ]; then
    export CC=$host_triplet-gcc AR=$host_triplet-ar RANLIB=$host_triplet-ranlib
    # 64-bit time_t, so that time stamps stay right after 2038.
    export CPPFLAGS="-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
fi

log "building zlib $zlib_up"
(
    cd "$(srcdir zlib)"
    CFLAGS="-O2 -fPIC ${CPPFLAGS:-}" ./configure --static --prefix="$prefix" >&2
    make -j"$jobs" libz.a >&2
    mkdir -p "$prefix/lib" "$prefix/include"
    cp libz.a "$prefix/lib/"
    cp zlib.h zconf.h "$prefix/include/"
)

log "building OpenSSL $openssl_up"
(
    cd "$(srcdir openssl)"
    os_target=linux-x86_64
    extra=()
    if [ -n "$host_triplet" ]; then
        os_target=linux-armv4
        extra=(-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64)
    fi
    ./Configure "$os_target" --prefix="$prefix" --libdir=lib --openssldir=/etc/ssl \
        no-shared no-apps no-tests no-docs no-dso no-engine no-module no-legacy \
        no-ui-console no-autoload-config "${extra[@]}" >&2
    make -j"$jobs" build_libs >&2
    make install_dev >&2
)

log "building curl $curl_up"
(
    cd "$(srcdir curl)"
    # The reply header block may be as large as 10 MiB, one line included,
    # and hold any number of fields within that size.
    sed -i -E 's/^(#define MAX_HTTP_RESP_HEADER_SIZE[[:space:]]+).*/\1(10*1024*1024)/' lib/http.h
    sed -i -E 's/^(#define MAX_HTTP_RESP_HEADER_COUNT[[:space:]]+).*/\1(10*1024*1024)/' lib/http.h
    sed -i -E 's/^(#define CURL_MAX_HTTP_HEADER[[:space:]]+).*/\1(10*1024*1024)/' include/curl/curl.h
    grep -q 'MAX_HTTP_RESP_HEADER_SIZE (10\*1024\*1024)' lib/http.h
    grep -q 'CURL_MAX_HTTP_HEADER (10\*1024\*1024)' include/curl/curl.h
    grep -q 'MAX_HTTP_RESP_HEADER_COUNT (10\*1024\*1024)' lib/http.h
    host_opt=()
    [ -z "$host_triplet" ] || host_opt=(--host="$host_triplet")
    PKG_CONFIG=false ./configure "${host_opt[@]}" --prefix="$prefix" \
        --disable-shared --enable-static --with-pic \
        --with-openssl="$prefix" --with-zlib="$prefix" \
        --enable-http --disable-ftp --disable-file --disable-ldap --disable-ldaps \
        --disable-rtsp --disable-dict --disable-telnet --disable-tftp --disable-pop3 \
        --disable-imap --disable-smb --disable-smtp --disable-gopher --disable-mqtt \
        --disable-ipfs --disable-websockets --disable-proxy --disable-cookies \
        --disable-alt-svc --disable-hsts --disable-netrc --disable-doh --disable-ntlm \
        --disable-kerberos-auth --disable-negotiate-auth --disable-aws --disable-mime \
        --disable-form-api --disable-unix-sockets --disable-docs --disable-manual \
        --disable-libcurl-option --enable-threaded-resolver \
        --without-nghttp2 --without-nghttp3 --without-ngtcp2 --without-libidn2 \
        --without-libpsl --without-brotli --without-zstd --without-libssh2 \
        --without-librtmp --without-ca-bundle --without-ca-path --without-ca-fallback >&2
    make -C lib -j"$jobs" libcurl.la >&2
    make -C lib install-libLTLIBRARIES >&2
    make -C include install >&2
)

echo "openssl $openssl_v, curl $curl_v, zlib $zlib_v" >"$prefix/VERSIONS"
touch "$prefix/.complete"
log "installed into $prefix"
echo "$prefix"
