#!/usr/bin/env bash
# Fetches what the macOS and musl add-ons are built and tested with, each piece pinned by its
# hash, into DIR:
#
#   DIR/zig/        the zig compiler (clang, libc++, the macOS headers and libSystem.tbd, the
#                   musl headers), from the zig project's own wheel on PyPI
#   DIR/zlib/       zlib's inflate sources, from Debian 12's source package
#   DIR/musl-x64/   Debian 12's musl (1.2.3) for x86-64 and for arm64, unpacked: the C
#   DIR/musl-arm64/ library that the musl add-ons are run on in the tests
#
#   tools/cross-tools.sh DIR
#
# DIR is made whole or not at all, as tools/sysroot.sh makes a root. Debian's packages come
# through an apt state of our own (its lists, its cache), so the machine's apt configuration
# is neither read for packages nor changed.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: tools/cross-tools.sh DIR" >&2
  exit 2
fi
dir=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)

# The zig project publishes its releases on PyPI itself (the `ziglang` wheels); 0.14.1 carries
# clang and libc++ 19, the release of Debian's ld64.lld that links the macOS add-ons.
zig_version=0.14.1
zig_wheel=ziglang-0.14.1-py3-none-manylinux_2_12_x86_64.manylinux2010_x86_64.musllinux_1_1_x86_64.whl
zig_sha256=6eb9d4d759b292c83810dbee2e9e8e3fbfbf01d864e6e9811bae711fd74e1c2f
# The upstream tarball is shared by every Debian revision of 1.2.13, so a point release of
# the package finds the same bytes.
zlib_tarball=zlib_1.2.13.dfsg.orig.tar.bz2
zlib_sha256=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1
zlib_sources="adler32.c crc32.c crc32.h inffast.c inffast.h inffixed.h inflate.c inflate.h inftrees.c inftrees.h
  gzguts.h zconf.h zlib.h zutil.c zutil.h"
musl_version=1.2.3-1
declare -A musl_sha256=(
  [amd64]=4fc1e3d9b579f5c682ca99a4d45aec08d72a2e6b82b4c2e1bbcb7095466ae96d
  [arm64]=6ccf2bf0f479b00411cb8e1eeb048e648718170db5d63bbb4bf4a89350b81468
)

if [[ -f "$dir/.complete" ]]; then exit 0; fi
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
if [[ -f "$dir/.complete" ]]; then exit 0; fi

work="$dir.partial"
rm -rf "$work"
mkdir -p "$work/download"
log="$work.log"
: >"$log"
echo "cross-tools.sh: zig $zig_version, zlib and musl in $dir (log: $log)" >&2
fail() {
  echo "cross-tools.sh: $*" >&2
  tail -n 20 "$log" >&2
  exit 1
}
check_sha256() { # FILE SHA256
  echo "$2  $1" | sha256sum --check --status || fail "$(basename "$1") is not the pinned file (sha256 $2)"
}

# zig, meanwhile: a wheel is a zip archive, unpacked with Python's own module.
(
  python3 -m pip download --quiet --no-deps --only-binary=:all: --platform manylinux_2_12_x86_64 \
    --python-version 3.11 "ziglang==$zig_version" -d "$work/download" >>"$log" 2>&1 ||
    fail "pip cannot download ziglang $zig_version"
  check_sha256 "$work/download/$zig_wheel" "$zig_sha256"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$work/download/$zig_wheel" "$work/wheel"
  mv "$work/wheel/ziglang" "$work/zig"
  chmod +x "$work/zig/zig"
  rm -rf "$work/wheel"
) &
zig_job=$!

# Debian 12's lists for both architectures and the sources, in an apt state of our own.
source "$here/apt-mirror.sh"
mirror=${DEBIAN_MIRROR:-$(apt_mirror)}
[[ -n $mirror ]] || fail "no Debian mirror among apt's sources; set DEBIAN_MIRROR"
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<EOF
deb [arch=amd64,arm64 signed-by=$keyring] $mirror bookworm main
deb-src [signed-by=$keyring] $mirror bookworm main
EOF
apt_options=(
  -o "Dir::State=$apt_dir" -o "Dir::State::status=/dev/null"
  -o "Dir::Cache=$apt_dir" -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "APT::Architectures::=amd64" -o "APT::Architectures::=arm64" -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update >>"$log" 2>&1 || fail "apt cannot read Debian 12's lists"
(
  cd "$work/download"
  apt-get "${apt_options[@]}" download "musl:amd64=$musl_version" "musl:arm64=$musl_version" >>"$log" 2>&1 ||
    fail "apt cannot download musl $musl_version"
  apt-get "${apt_options[@]}" source --download-only zlib/bookworm >>"$log" 2>&1 ||
    fail "apt cannot download zlib's source package"
)
for arch in amd64 arm64; do
  deb="$work/download/musl_${musl_version}_$arch.deb"
  check_sha256 "$deb" "${musl_sha256[$arch]}"
  platform=$([[ $arch == amd64 ]] && echo x64 || echo arm64)
  dpkg-deb -x "$deb" "$work/musl-$platform"
done
check_sha256 "$work/download/$zlib_tarball" "$zlib_sha256"
mkdir -p "$work/zlib"
members=()
for file in $zlib_sources; do members+=("zlib-1.2.13.dfsg/$file"); done
tar -xjf "$work/download/$zlib_tarball" -C "$work/zlib" --strip-components=1 "${members[@]}"

wait "$zig_job" || exit 1
rm -rf "$work/download" "$apt_dir"
rm -rf "$dir"
mv "$work" "$dir"
rm -f "$log"
touch "$dir/.complete"
echo "cross-tools.sh: $dir made in $SECONDS s" >&2
