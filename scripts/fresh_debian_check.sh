#!/usr/bin/env bash
# Checks the README's promises on a fresh Debian 12 made with debootstrap in a folder:
# 1. the package (scripts/package.sh, made here first) installs with `apt-get install ./….deb`,
#    `mokurin` typed by a user in `/` opens the game's window and draws it (on Xvfb inside the new
#    system), and `apt-get remove --purge` followed by `apt-get autoremove --purge` leaves nothing
#    of the game behind (what else differs is listed);
# 2. the test command alone (`bash scripts/test.sh`, from a clone of this repository's HEAD)
#    installs, builds and runs everything (left out with --package-only).
# The packages come from the mirror this machine's apt already uses (its sources.list and
# sources.list.d, one-line or deb822), so a local mirror or an apt proxy is used as well; name one
# with --mirror (and --security) where apt has none. Needs root and the network; takes 12-15
# minutes on two cores, about 6 with --package-only.
# Usage: sudo bash scripts/fresh_debian_check.sh [--mirror URI] [--security URI] [--package-only] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
suite=bookworm
mirror="" security="" package_only=0 root=""
while [ $# -gt 0 ]; do
  case "$1" in
    --mirror) mirror=${2:?--mirror needs a URI}; shift 2 ;;
    --security) security=${2:?--security needs a URI}; shift 2 ;;
    --package-only) package_only=1; shift ;;
    -*) echo "fresh_debian_check: unknown option $1" >&2; exit 2 ;;
    *) root=$1; shift ;;
  esac
done
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_debian_check: run it as root (debootstrap and chroot need it)" >&2
  exit 2
fi

# apt_sources: every enabled binary source of apt as "URI SUITE COMPONENTS…" (one reader for
# every script that needs them).
source scripts/apt_sources.sh

# Whether apt's downloaded index of URI SUITE says the Debian archive made it.
from_debian() {
  local name
  name=$(printf '%s' "${1%/}" | sed -e 's|^[a-z+]*://||' -e 's|/|_|g')_dists_$2
  grep -qs '^Origin: Debian$' /var/lib/apt/lists/"${name}"_InRelease /var/lib/apt/lists/"${name}"_Release
}

if [ -z "$mirror" ] || [ -z "$security" ]; then
  # The main archive: a release suite (no -updates, -security) with a main component, made by
  # Debian when apt's index says so; the security archive: a *-security suite.
  main_candidates=() security_candidate=""
  while read -r uri suite_here components; do
    case "${uri%%:*}" in http | https | ftp | file) ;; *) continue ;; esac
    case "$suite_here" in
      *-security | */updates) [ -n "$security_candidate" ] || security_candidate=$uri ;;
      *-*) ;;
      *) [[ " $components " == *" main "* ]] && main_candidates+=("$uri $suite_here") ;;
    esac
  done < <(apt_sources)
  if [ -z "$mirror" ]; then
    for c in "${main_candidates[@]}"; do
      if from_debian $c; then mirror=${c%% *}; break; fi
    done
    [ -n "$mirror" ] || [ ${#main_candidates[@]} -eq 0 ] || mirror=${main_candidates[0]%% *}
  fi
  [ -n "$security" ] || security=$security_candidate
fi
if [ -z "$mirror" ]; then
  echo "fresh_debian_check: apt on this machine names no Debian mirror (looked in its sources.list" >&2
  echo "and sources.list.d). Name the mirror to use: $0 --mirror URI [--security URI] [FOLDER]" >&2
  exit 2
fi
echo "== packages from $mirror ($suite, $suite-updates)${security:+ and $security ($suite-security)}"
[ -n "$security" ] || echo "   (apt names no security archive here: the new system gets no $suite-security)"
# An apt proxy is used by debootstrap and by the new system's apt as well.
proxy=""
eval "$(apt-config shell proxy Acquire::http::Proxy 2>/dev/null || true)"
if [ -n "$proxy" ]; then export http_proxy=$proxy; fi

command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }
echo "== the package, made from this work tree"
bash scripts/package.sh >/dev/null
deb=$(ls build/mokurin_*.deb)
root=${root:-$(mktemp -d /var/tmp/mokurin-fresh.XXXXXX)}
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[$i]}" || true; done
}
trap cleanup EXIT
echo "== a fresh Debian 12 in $root"
debootstrap "$suite" "$root" "$mirror" >/dev/null
{
  echo "deb $mirror $suite main"
  echo "deb $mirror $suite-updates main"
  [ -z "$security" ] || echo "deb $security $suite-security main"
} >"$root/etc/apt/sources.list"
[ -z "$proxy" ] || echo "Acquire::http::Proxy \"$proxy\";" >"$root/etc/apt/apt.conf.d/01proxy"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /dev "$root/dev" && mounted+=("$root/dev")
mount --rbind /sys "$root/sys" && mounted+=("$root/sys")
mount -t tmpfs tmpfs "$root/tmp" && mounted+=("$root/tmp")
in_root() {
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== the package: install, start from /, remove"
in_root apt-get update -qq
# What the check itself uses (an X server, xwininfo, xwd) and a user to play, before the package.
in_root apt-get install -y -qq --no-install-recommends xvfb x11-utils x11-apps >/dev/null
in_root useradd -m player
in_root apt-get clean
files() { in_root find / -xdev ! -path /var/log/\* | sort; }
packages() { in_root dpkg-query -W -f='${Package}\n' | sort; }
files >"$root.before"
packages >"$root.packages-before"
cp "$deb" "$root/tmp/"
in_root apt-get install -y "/tmp/$(basename "$deb")" >"$root.install.log"
echo "   installed with: $(sed -n '/NEW packages/,/upgraded/p' "$root.install.log" | sed '1d;$d' | xargs)"
in_root dpkg -L mokurin | sort -u >"$root.package-files"
cat >"$root/tmp/start.sh" <<'EOF'
set -e
Xvfb :5 -screen 0 800x600x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
export DISPLAY=:5
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X5 ] && break; sleep 0.1; done
cd /
echo "   $(whoami) in $(pwd) runs $(command -v mokurin)"
mokurin >/tmp/game.log 2>&1 &
game=$!
win=""
for _ in $(seq 300); do
  win=$(xwininfo -root -tree | awk '/\("mokurin" "mokurin"\)/ { print $1; exit }')
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "   no window; the game said:"; cat /tmp/game.log; kill $xvfb; exit 1; }
sleep 3
xwd -silent -id "$win" >/tmp/shot.xwd
kill -0 $game || { echo "   the game stopped:"; cat /tmp/game.log; kill $xvfb; exit 1; }
kill -TERM $game
code=0
wait $game || code=$?
kill $xvfb
echo "   window $win drawn, the game closed with exit code $code; it said: $(grep mokurin /tmp/game.log)"
exit $code
EOF
in_root su - player -c 'sh /tmp/start.sh'
if command -v convert >/dev/null; then
  convert "xwd:$root/tmp/shot.xwd" "$root.shot.png"
  colours=$(identify -format %k "$root.shot.png")
  echo "   screenshot $root.shot.png: $colours colours"
  [ "$colours" -gt 16 ] || { echo "fresh_debian_check: the window shows no picture" >&2; exit 1; }
else
  cp "$root/tmp/shot.xwd" "$root.shot.xwd" && echo "   screenshot $root.shot.xwd"
fi

in_root apt-get remove --purge -y -qq mokurin >/dev/null
in_root apt-get autoremove --purge -y -qq >/dev/null
in_root apt-get clean
files >"$root.after"
packages >"$root.packages-after"
# Nothing of the game may stay: no record in dpkg, none of its files, no path naming it; and no
# file the system had before may be gone.
status=0
if in_root dpkg-query -W mokurin >/dev/null 2>&1; then echo "   dpkg still knows mokurin" >&2; status=1; fi
comm -23 "$root.package-files" "$root.before" | while read -r f; do
  [ ! -e "$root$f" ] || echo "   left from the package: $f"
done | tee "$root.left" >&2
[ ! -s "$root.left" ] || status=1
new=$(comm -13 "$root.before" "$root.after")
gone=$(comm -23 "$root.before" "$root.after")
# (A user's own files stay, as with every Debian package: the game's settings in their home.)
if grep -v '^/home/' <<<"$new" | grep -i mokurin >&2; then status=1; fi
if [ -n "$gone" ]; then printf '   gone: %s\n' $gone >&2; status=1; fi
[ "$status" -eq 0 ] || { echo "fresh_debian_check: the removal did not leave the system as it was" >&2; exit 1; }
# The rest, for the record: packages apt keeps because the base system recommends them, files
# that other packages' scripts made, and the player's own (the game's settings, libraries' caches).
kept=$(comm -13 "$root.packages-before" "$root.packages-after" | xargs)
# (dpkg's lists name /lib for what merged /usr holds in /usr/lib; its own records are left out.)
cat "$root"/var/lib/dpkg/info/*.list | sed -E 'p; s#^/(bin|sbin|lib|lib64)(/|$)#/usr/\1\2#' | sort -u >"$root.owned"
unowned=$(comm -23 <(printf '%s\n' "$new") "$root.owned" | grep -v '^/var/lib/dpkg/' |
  sed -E 's|^(/home/[^/]+/[^/]+/[^/]+)/.*|\1/…|; s|^(/var/cache/man)/.*|\1/…|' | uniq)
echo "   removed: nothing of the game is left ($(wc -l <"$root.package-files") paths in the package)"
echo "   packages apt kept, recommended by the base system: ${kept:-none}"
echo "   new files that no package owns: $(xargs <<<"$unowned")"
[ "$package_only" -eq 0 ] || { echo "== passed on a fresh Debian 12 ($root can be removed)"; exit 0; }

echo "== the README's test command, inside it"
git clone -q "$repo" "$root/root/mokurin"
in_root bash -c 'cd /root/mokurin && bash scripts/test.sh'
echo "== passed on a fresh Debian 12 ($root can be removed)"
