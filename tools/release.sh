#!/usr/bin/env bash
# Builds the release executables and writes dist/: one archive per target and
# SHA256SUMS. Two runs on the same commit write the same bytes, wherever the
# checkout lies.
#
#   tools/release.sh [native|armhf|aarch64]...   default: all three
#   tools/release.sh --check                      two clones, two builds, cmp
#
# Each archive pelmora-VERSION-ARCH-linux.tar.gz holds one directory with the
# executable, its manual page, README.md and LICENSES/ (the licence texts of
# OpenSSL, libcurl and zlib, kept by tools/deps.sh from the source packages).
# Times in the archives are the commit's time; owner and group are 0; members
# are sorted by name.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(sed -nE 's/^project\(pelmora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no project version in CMakeLists.txt" >&2; exit 1; }

# Configures and builds the Release pelmora of target $1 in directory $2.
build() {
    local target=$1 dir=$2 toolchain=()
    [ "$target" = native ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="cmake/$target-linux.cmake")
    tools/setup.sh base $([ "$target" = native ] || echo "$target")
    cmake -S . -B "$dir" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release "${extra_cmake[@]}" >&2
    cmake --build "$dir" --target pelmora -j"$(nproc)" >&2
}
extra_cmake=()

if [ "${1:-}" = --check ]; then
    # The same commit, cloned into two directories of different names and
    # lengths, must give byte-identical executables.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    bundle=../shared/data/$(sed -n 's/^set(bundle_name \(.*\))$/\1/p' rates/data/CMakeLists.txt)
    [ -z "${PELMORA_ROOT_BUNDLE:-}" ] || bundle=$PELMORA_ROOT_BUNDLE
    [ ! -e "$bundle" ] || extra_cmake=(-DPELMORA_ROOT_BUNDLE="$(realpath "$bundle")")
    target=${2:-native}
    for clone in a "second-clone-with-a-longer-name"; do
        git clone -q --no-hardlinks "$root" "$scratch/$clone"
        (cd "$scratch/$clone" && build "$target" build-release >/dev/null)
    done
    if cmp "$scratch/a/build-release/pelmora" "$scratch/second-clone-with-a-longer-name/build-release/pelmora"; then
        echo "release.sh: $target: both clones built the same executable ($(stat -c %s "$scratch/a/build-release/pelmora") bytes)"
    else
        echo "release.sh: $target: the two clones built different executables" >&2
        exit 1
    fi
    exit 0
fi

[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] ||
    echo "release.sh: warning: the work tree has uncommitted changes" >&2
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 0)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native armhf aarch64)
rm -rf dist
mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for target in "${targets[@]}"; do
    case $target in
    native) arch=$(uname -m) ;;
    armhf) arch=armv7hf ;;
    aarch64) arch=aarch64 ;;
    *) echo "release.sh: unknown target '$target' (native, armhf or aarch64)" >&2; exit 2 ;;
    esac
    # A fresh directory: settings cached in a developer's build directory
    # (another service host, say) never reach a release.
    dir=build-release-$target
    rm -rf "$dir"
    build "$target" "$dir"
    deps=$(sed -n 's/^PELMORA_DEPS_PREFIX:PATH=//p' "$dir/CMakeCache.txt")
    name=pelmora-$version-$arch-linux
    top=$stage/$name
    mkdir -p "$top/LICENSES"
    install -m 0755 "$dir/pelmora" "$top/pelmora"
    install -m 0644 pelmora.1 README.md "$top/"
    for lib in openssl curl zlib; do
        for file in "$deps/share/licenses/$lib"/*; do
            [ -f "$file" ] || { echo "release.sh: no licence text of $lib in $deps" >&2; exit 1; }
            install -m 0644 "$file" "$top/LICENSES/$lib-$(basename "$file")"
        done
    done
    cp "$deps/VERSIONS" "$top/LICENSES/VERSIONS"
    chmod 0644 "$top/LICENSES/VERSIONS"
    (cd "$stage" && tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
        --mode=u+rwX,go+rX,go-w --format=gnu -cf - "$name") | gzip -n -9 >"dist/$name.tar.gz"
    rm -rf "$top"
    echo "release.sh: dist/$name.tar.gz" >&2
done
(cd dist && sha256sum -- *.tar.gz >SHA256SUMS)
cat dist/SHA256SUMS
