#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release and writes dist/; two runs on the same commit write the
# same bytes, wherever the checkout lies.
#
#   tools/release.sh [--dist DIR] [native|armhf|aarch64]...   default: all three
#   tools/release.sh [--dist DIR] --check [TARGET]            checks dist/ (default native)
#
# --dist DIR writes or checks DIR instead of dist/ (./test.sh uses a scratch
# directory, leaving a release in dist/ alone).
#
# dist/ holds, for each target, the archive pelmora-VERSION-ARCH-linux.tar.gz
# (one directory: the executable, its manual page, README.md, LICENSE, NOTICE
# with the components of the link and their versions, LICENSES/ and SOURCES,
# see tools/link_components.py) and the Debian package
# pelmora_VERSION_DEBARCH.deb; the source archive of the commit,
# pelmora-VERSION-source.tar.gz; the Debian source packages of the C library
# linked in (the LGPL asks for them) and the root bundle compiled in (MPL-2.0);
# and SHA256SUMS. Times are the commit's, owners 0, members sorted by name.
#
# --check verifies dist/ as a distributor would: SHA256SUMS, then the
# target's archive against an executable built from the source archive
# (unpacked into another directory, with the bundle from dist/): the same
# bytes, and every component of that link with its licence texts and SOURCES
# lines; for the native target it also installs the Debian package into a
# throwaway root, runs it and removes it; lintian checks the package.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=dist
if [ "${1:-}" = --dist ]; then
    dist=$2
    shift 2
fi

version=$(sed -nE 's/^project\(pelmora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no project version in CMakeLists.txt" >&2; exit 1; }
source_archive=pelmora-$version-source.tar.gz
bundle_name=$(sed -n 's/^set(bundle_name \(.*\))$/\1/p' rates/data/CMakeLists.txt)

# Archive and Debian architecture names of a target.
arch_of() {
    case $1 in
    native) uname -m ;;
    armhf) echo armv7hf ;;
    aarch64) echo aarch64 ;;
    *) echo "release.sh: unknown target '$1' (native, armhf or aarch64)" >&2; exit 2 ;;
    esac
}
deb_arch_of() {
    case $1 in
    native) dpkg --print-architecture ;;
    armhf) echo armhf ;;
    aarch64) echo arm64 ;;
    esac
}
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
# The package's maintainer and the copyright file's contact: the e-mail
# address the build of directory $1 shows in its about block.
maintainer() { echo "Pelmora authors <$(cache_value "$1" PELMORA_AUTHOR_EMAIL)>"; }

# Configures and builds the Release pelmora of target $1, without the tests,
# in the fresh directory $2 (settings cached in a developer's build directory,
# another service host say, never reach a release); further arguments go to
# CMake.
build() {
    local target=$1 dir=$2 toolchain=()
    shift 2
    [ "$target" = native ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="cmake/$target-linux.cmake")
    tools/setup.sh base release $([ "$target" = native ] || echo "$target")
    rm -rf "$dir"
    # Makefiles: the link map names its inputs relative to cmd/ of that build.
    cmake -S . -B "$dir" -G "Unix Makefiles" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DPELMORA_TESTS=OFF "$@" >&2
    cmake --build "$dir" --target pelmora -j"$(nproc)" >&2
}

# Writes dist/pelmora_VERSION_DEBARCH.deb for target $1 from build directory
# $2, with the copyright file and Built-Using list in $3: the executable, its
# manual page, the copyright file, a changelog and the lintian overrides;
# no dependencies (the executable is static).
debian_package() {
    local target=$1 dir=$2 debian=$3 deb_arch tree
    deb_arch=$(deb_arch_of "$target")
    tree=$stage/deb-$target
    install -D -m 0755 "$dir/pelmora" "$tree/usr/bin/pelmora"
    mkdir -p "$tree/usr/share/man/man1" "$tree/DEBIAN"
    gzip -n -9 <pelmora.1 >"$tree/usr/share/man/man1/pelmora.1.gz"
    install -D -m 0644 "$debian/copyright" "$tree/usr/share/doc/pelmora/copyright"
    gzip -n -9 <README.md >"$tree/usr/share/doc/pelmora/README.md.gz"
    printf 'pelmora (%s) unstable; urgency=medium\n\n  * Release %s (README.md in the release archives).\n\n -- %s  %s\n' \
        "$version" "$version" "$(maintainer "$dir")" "$(date -u -R -d "@$epoch")" |
        gzip -n -9 >"$tree/usr/share/doc/pelmora/changelog.gz"
    install -D -m 0644 tools/pelmora.lintian-overrides "$tree/usr/share/lintian/overrides/pelmora"
    chmod 0644 "$tree"/usr/share/man/man1/* "$tree"/usr/share/doc/pelmora/*
    (cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
    local summary
    summary=$(sed -n 's/^pelmora \\- //p' pelmora.1)
    {
        echo "Package: pelmora"
        echo "Version: $version"
        echo "Architecture: $deb_arch"
        echo "Maintainer: $(maintainer "$dir")"
        echo "Installed-Size: $(du -sk --apparent-size "$tree/usr" | cut -f1)"
        echo "Section: utils"
        echo "Priority: optional"
        [ ! -s "$debian/built-using" ] || echo "Built-Using: $(cat "$debian/built-using")"
        echo "Homepage: $(cache_value "$dir" PELMORA_AUTHOR_SITE)"
        echo "Description: $summary"
        echo " pelmora sends one HTTPS request to the bank's rate service and prints"
        echo " the rates as a table framed in plain ASCII, its Chinese labels aligned"
        echo " by terminal width. It is one static executable with its own trusted"
        echo " root certificates and reads no configuration file."
    } >"$tree/DEBIAN/control"
    chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
    find "$tree" -type d -exec chmod 0755 {} +
    find "$tree" -exec touch -h -d "@$epoch" {} +
    SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$tree" \
        "$dist/pelmora_${version}_$deb_arch.deb" >&2
}

# --check ---------------------------------------------------------------------
if [ "${1:-}" = --check ]; then
    target=${2:-native}
    arch=$(arch_of "$target")
    name=pelmora-$version-$arch-linux
    deb=pelmora_${version}_$(deb_arch_of "$target").deb
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS) ||
        { echo "release.sh: $dist/SHA256SUMS does not match the files beside it" >&2; exit 1; }
    tar -xzf "$dist/$name.tar.gz" -C "$scratch"
    # The source archive, unpacked under another directory name, builds the
    # executable of the archive byte for byte.
    mkdir "$scratch/rebuilt-from-the-source-archive"
    tar -xzf "$dist/$source_archive" -C "$scratch/rebuilt-from-the-source-archive"
    bundle=$(realpath "$dist/$bundle_name")
    if ! (cd "$scratch/rebuilt-from-the-source-archive/pelmora-$version" &&
        build "$target" build -DPELMORA_ROOT_BUNDLE="$bundle") >"$scratch/build.log" 2>&1; then
        cat "$scratch/build.log" >&2
        echo "release.sh: $target: the source archive does not build" >&2
        exit 1
    fi
    rebuilt=$scratch/rebuilt-from-the-source-archive/pelmora-$version/build
    if ! cmp "$rebuilt/pelmora" "$scratch/$name/pelmora"; then
        echo "release.sh: $target: the source archive builds another executable than the archive's" \
             "(was $dist made by another commit?)" >&2
        exit 1
    fi
    echo "release.sh: $target: the source archive builds the archive's executable ($(stat -c %s "$rebuilt/pelmora") bytes)"
    python3 tools/link_components.py check --build-dir "$rebuilt" --map "$rebuilt/pelmora.map" \
        --release-dir "$scratch/$name"
    if [ "$target" = native ]; then
        # Installed with its own empty package database, run, removed: nothing
        # stays. dpkg runs without root too, given the programs it looks for.
        dpkg_root=$scratch/root
        mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
        touch "$dpkg_root/var/lib/dpkg/status"
        dpkg_there() { PATH=/usr/sbin:/sbin:$PATH dpkg --force-not-root --root="$dpkg_root" --log=/dev/null "$@" >/dev/null; }
        dpkg_there -i "$dist/$deb"
        "$dpkg_root/usr/bin/pelmora" -author >"$scratch/installed.out"
        "$scratch/$name/pelmora" -author | cmp - "$scratch/installed.out"
        dpkg_there --purge pelmora
        left=$(cd "$dpkg_root" && find . -mindepth 1 \( -path ./var -o -path ./var/lib -o -path ./var/lib/dpkg \) -prune -o -print)
        [ -z "$left" ] || { echo "release.sh: removing $deb left behind: $left" >&2; exit 1; }
        echo "release.sh: $deb installs, runs pelmora -author and is removed without a trace"
    fi
    lintian --fail-on error "$dist/$deb"
    echo "release.sh: lintian finds no error in $deb"
    exit 0
fi

# The release ---------------------------------------------------------------
[ -z "$(git status --porcelain)" ] ||
    echo "release.sh: warning: the work tree has changes: what it writes is no release of a commit" >&2
epoch=$(git log -1 --format=%ct)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native armhf aarch64)
for target in "${targets[@]}"; do arch_of "$target" >/dev/null; done
rm -rf "$dist"
mkdir -p "$dist"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for target in "${targets[@]}"; do
    dir=build-release-$target
    build "$target" "$dir"
    name=pelmora-$version-$(arch_of "$target")-linux
    top=$stage/$name
    mkdir -p "$top"
    install -m 0755 "$dir/pelmora" "$top/pelmora"
    install -m 0644 pelmora.1 README.md LICENSE "$top/"
    python3 tools/link_components.py stage --build-dir "$dir" --map "$dir/pelmora.map" \
        --archive-dir "$top" --debian-dir "$stage/debian-$target" --dist "$dist" \
        --contact "$(maintainer "$dir")"
    install -m 0644 "$(cache_value "$dir" PELMORA_ROOT_BUNDLE_USED)" "$dist/$bundle_name"
    chmod -R u+rwX,go+rX,go-w "$top"
    (cd "$stage" && tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
        --format=gnu -cf - "$name") | gzip -n -9 >"$dist/$name.tar.gz"
    echo "release.sh: $dist/$name.tar.gz" >&2
    debian_package "$target" "$dir" "$stage/debian-$target"
done
# The source of what was built: the commit, or, in a work tree with changes
# (no release then, but its check must still rebuild the same executable),
# its files as they are, untracked ones included.
tree=HEAD
if [ -n "$(git status --porcelain)" ]; then
    index=$(mktemp)
    GIT_INDEX_FILE=$index git read-tree HEAD
    GIT_INDEX_FILE=$index git add -A
    tree=$(GIT_INDEX_FILE=$index git write-tree)
    rm -f "$index"
fi
git archive --format=tar --prefix="pelmora-$version/" "$tree" | gzip -n -9 >"$dist/$source_archive"
chmod 0644 "$dist"/*
(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum -- >SHA256SUMS)
cat "$dist/SHA256SUMS"
