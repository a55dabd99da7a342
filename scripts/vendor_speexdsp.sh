#!/usr/bin/env bash
# Takes the resampler's files again from Debian's source package speexdsp into third_party/.
# Needs a deb-src line in the apt sources and dpkg-dev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only speexdsp && dpkg-source -x speexdsp_*.dsc src)
dest="$root/third_party/speexdsp"
cp "$work"/src/libspeexdsp/{resample.c,arch.h,fixed_generic.h} "$work"/src/include/speex/speex_resampler.h \
  "$work"/src/COPYING "$dest"/
echo "third_party/speexdsp taken from $(cd "$work" && ls speexdsp_*.dsc)"
