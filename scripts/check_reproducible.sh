#!/usr/bin/env bash
# Builds the Debian package again from a fresh clone of the last commit at another path and
# compares it with build/mokurin_*.deb (made by scripts/package.sh): the two must be the same
# byte for byte. On a difference it names the member that differs and the files in it.
#
#   bash scripts/check_reproducible.sh              the package
#   bash scripts/check_reproducible.sh --web        besides, every file of build-web/ (scripts/web.sh)
#   bash scripts/check_reproducible.sh --compare A B   only compares two packages
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
web=0 first="" second=""
case ${1:-} in
  --web) web=1 ;;
  --compare) first=$(realpath "${2:?--compare needs two packages}") second=$(realpath "${3:?--compare needs two packages}") ;;
esac
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Another path, of another length; the same commit. A cache shared between the two builds could
# hand the second one the first one's objects, paths and all: none is used.
clone=$tmp/another/place/mokurin
if [ -z "$first" ]; then
  if ! git diff --quiet HEAD; then
    echo "check_reproducible: the work tree differs from its last commit, which the clone builds: commit first" >&2
    exit 2
  fi
  first=$(ls "$root"/build/mokurin_*.deb 2>/dev/null | head -n1)
  [ -n "$first" ] || { echo "check_reproducible: build/mokurin_*.deb is missing: run scripts/package.sh first" >&2; exit 2; }
  git clone -q --no-hardlinks "$root" "$clone"
  unset CCACHE_BASEDIR CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
  echo "== the package again, in $clone"
  (cd "$clone" && bash scripts/package.sh >/dev/null)
  second=$(ls "$clone"/build/mokurin_*.deb | head -n1)
fi

bad=0
# Names what differs between two tar archives: the files listed differently (names, modes, owners,
# times) and the files whose bytes differ.
tar_diff() {
  local a=$1 b=$2 where=$3
  mkdir -p "$tmp/ta" "$tmp/tb"
  diff <(tar -tvf "$a" --full-time) <(tar -tvf "$b" --full-time) |
    sed -n -e "s|^< |   $where, first:  |p" -e "s|^> |   $where, second: |p" | head -n 20 || true
  tar -xf "$a" -C "$tmp/ta"
  tar -xf "$b" -C "$tmp/tb"
  diff -rq "$tmp/ta" "$tmp/tb" | sed "s|$tmp/t[ab]/||g; s|^|   $where: |" | head -n 20 || true
  rm -rf "$tmp/ta" "$tmp/tb"
}
if cmp -s "$first" "$second"; then
  echo "== the package: $(basename "$first") is the same byte for byte ($(sha256sum <"$first" | cut -c1-16))"
else
  bad=1
  echo "check_reproducible: the two packages differ:" >&2
  mkdir -p "$tmp/a" "$tmp/b"
  (cd "$tmp/a" && ar x "$first")
  (cd "$tmp/b" && ar x "$second")
  if [ "$(ar t "$first")" != "$(ar t "$second")" ]; then
    echo "   the members or their order: $(ar t "$first" | tr '\n' ' ')/ $(ar t "$second" | tr '\n' ' ')" >&2
  fi
  diff <(ar tv "$first") <(ar tv "$second") | sed -n -e 's/^< /   first:  /p' -e 's/^> /   second: /p' >&2 || true
  for m in $(ar t "$first"); do
    cmp -s "$tmp/a/$m" "$tmp/b/$m" && continue
    echo "   member $m differs" >&2
    case $m in *.tar*) tar_diff "$tmp/a/$m" "$tmp/b/$m" "$m" >&2 ;; esac
  done
fi

if [ $web -eq 1 ]; then
  echo "== the browser build again, in $clone"
  mkdir -p "$clone/build-web"
  [ -d build-web/deps ] && cp -a build-web/deps "$clone/build-web/"
  (cd "$clone" && MOKURIN_NATIVE_BUILD=$clone/build/package bash scripts/web.sh build >/dev/null)
  for f in $(cd build-web && find . -maxdepth 1 -type f | sort); do
    if ! cmp -s "build-web/$f" "$clone/build-web/$f"; then
      echo "check_reproducible: build-web/${f#./} differs" >&2
      bad=1
    fi
  done
  [ $bad -ne 0 ] || echo "== build-web/: every file the same byte for byte"
fi
exit $bad
