#!/usr/bin/env bash
# Checks the README's promise: on a fresh Debian 12 the test command alone installs, builds and
# runs everything. Makes a new Debian 12 system with debootstrap in a folder, clones this
# repository's HEAD into it and runs `bash scripts/test.sh` there. Needs root and the network;
# takes about five minutes. Usage: sudo bash scripts/fresh_debian_check.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_debian_check: run it as root (debootstrap and chroot need it)" >&2
  exit 2
fi
command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }
root=${1:-$(mktemp -d /var/tmp/mokurin-fresh.XXXXXX)}
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[$i]}" || true; done
}
trap cleanup EXIT
echo "== a fresh Debian 12 in $root"
debootstrap bookworm "$root" http://deb.debian.org/debian >/dev/null
printf '%s\n' 'deb http://deb.debian.org/debian bookworm main' \
  'deb http://deb.debian.org/debian bookworm-updates main' \
  'deb http://deb.debian.org/debian-security bookworm-security main' >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /dev "$root/dev" && mounted+=("$root/dev")
mount --rbind /sys "$root/sys" && mounted+=("$root/sys")
mount -t tmpfs tmpfs "$root/tmp" && mounted+=("$root/tmp")
git clone -q . "$root/root/mokurin"
echo "== the README's test command, inside it"
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/mokurin && bash scripts/test.sh'
echo "== passed on a fresh Debian 12 ($root can be removed)"
