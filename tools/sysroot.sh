#!/usr/bin/env bash
# Makes a Debian 11 root for one architecture: the C library and zlib that the shipped
# add-ons are linked against (so that they load on every glibc from 2.28 on), and the
# system in which the tests run the packed add-on. A root of the host's architecture is
# installed in full; another architecture is only unpacked (its programs cannot run here).
#
#   tools/sysroot.sh amd64|arm64 DIR
#
# DIR is made whole or not at all: the root is built beside it and renamed into place, and
# a finished DIR is left as it is. The Debian mirror is the one that apt on this machine
# uses, unless DEBIAN_MIRROR names another.
set -euo pipefail

if [[ $# -ne 2 || ! $1 =~ ^(amd64|arm64)$ ]]; then
  echo "usage: tools/sysroot.sh amd64|arm64 DIR" >&2
  exit 2
fi
arch=$1
dir=$2
suite=bullseye
packages=libc6-dev,zlib1g-dev

if [[ -f "$dir/.complete" ]]; then exit 0; fi
# One run at a time per root; a run that waited finds the root made.
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
if [[ -f "$dir/.complete" ]]; then exit 0; fi

source "$(dirname "$0")/apt-mirror.sh"


mirror=${DEBIAN_MIRROR:-$(apt_mirror)}
if [[ -z $mirror ]]; then
  echo "sysroot.sh: no Debian mirror among apt's sources; set DEBIAN_MIRROR" >&2
  exit 1
fi
command -v debootstrap >/dev/null || {
  echo "sysroot.sh: debootstrap is not installed" >&2
  exit 1
}

work="$dir.partial"
rm -rf "$work"
log="$work.log"
echo "sysroot.sh: Debian 11 $arch root in $dir (log: $log)" >&2
if [[ $arch == "$(dpkg --print-architecture)" ]]; then
  # In a mount namespace of its own: what the installation mounts inside the root ends
  # with it, even when it is cut short.
  unshare --mount debootstrap --variant=minbase --include="$packages" "$suite" "$work" "$mirror" >"$log" 2>&1 || {
    tail -n 20 "$log" >&2
    exit 1
  }
else
  # Only the first stage can run on this machine: it unpacks the essential packages and
  # downloads the rest, of which the development packages are unpacked here by hand.
  debootstrap --variant=minbase --arch="$arch" --foreign --include="$packages" "$suite" "$work" "$mirror" \
    >"$log" 2>&1 || {
    tail -n 20 "$log" >&2
    exit 1
  }
  for package in $(cat "$work/debootstrap/base"); do
    deb=$(awk -v p="$package" '$1 == p { print $2 }' "$work/debootstrap/debpaths")
    dpkg-deb -x "$work/$deb" "$work"
  done
fi

# Links that point to absolute paths would lead out of the root when a compiler uses it as
# its system root; relative ones mean the same inside a chroot and outside it.
libdirs=()
for d in "$work/usr/lib" "$work/usr/lib64"; do [[ -d $d ]] && libdirs+=("$d"); done
find "${libdirs[@]}" -type l -lname '/*' | while read -r link; do
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work$(readlink "$link")")" "$link"
done

rm -rf "$dir"
mv "$work" "$dir"
rm -f "$log"
touch "$dir/.complete"
echo "sysroot.sh: $dir made in $SECONDS s" >&2
