#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: lintian (no error, no warning), the
# desktop entry and the AppStream metainfo inside it, where the files lie, and that Depends names
# no build-time package. Usage: scripts/check_package.sh [build/mokurin_*.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/mokurin_*.deb)}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

echo "== lintian $deb"
lintian --display-info --fail-on error,warning "$deb" || status=1

dpkg-deb -x "$deb" "$tree"
echo "== desktop-file-validate, appstreamcli validate --no-net"
desktop-file-validate "$tree"/usr/share/applications/*.desktop || status=1
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml || status=1

echo "== layout and Depends"
for f in usr/games/mokurin usr/lib/games/mokurin/mokurin usr/share/games/mokurin/data/data01.bmp \
  usr/share/games/mokurin/data/ja/data01.bmp \
  usr/share/doc/mokurin/copyright usr/share/doc/mokurin/changelog.gz usr/share/man/man6/mokurin.6.gz; do
  [ -e "$tree/$f" ] || { echo "missing: /$f" >&2; status=1; }
done
grep -qx 'Exec=/usr/games/mokurin' "$tree"/usr/share/applications/*.desktop ||
  { echo "the desktop entry does not start /usr/games/mokurin" >&2; status=1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
if [ -z "$depends" ] || grep -qE -- '-dev\b|cairo|freetype|fonts-' <<<"$depends"; then
  echo "Depends should list the game's shared libraries and no build-time package" >&2
  status=1
fi
exit $status
