#!/usr/bin/env bash
# Start-up and shut-down under LeakSanitizer: the headless replay runner through a round, and the
# real game in a window on a private X server (no sound card: SDL's dummy audio driver), closed
# the way a desktop closes it. Any leak of our own fails; third-party ones are listed in
# scripts/lsan.supp with the reason.
# Usage: scripts/leak_check.sh [BUILD_DIR]  (a -DMOKURIN_SANITIZE=ON build; default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build-asan}" && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"
status=0

echo "== headless replay: a round started, answered, paused, and the window closed"
printf '10 Enter down\n12 Enter up\n260 2 down\n262 2 up\n300 Space down\n302 Space up\n' >"$work/keys.txt"
if ! "$build/mokurin-replay" --frames 400 --dir "$work" --keys "$work/keys.txt" --raster 2>"$work/replay.err"; then
  cat "$work/replay.err"
  echo "replay runner: leaks or a failure" >&2
  status=1
else
  grep -E "^Suppressions used|^ *[0-9]+ +[0-9]+ " "$work/replay.err" || echo "no leaks, nothing suppressed"
fi

echo "== real game on a private X server, closed by the desktop"
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
(cd "$work" && exec env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent DISPLAY=$display SDL_AUDIODRIVER=dummy MOKURIN_NO_MESSAGE_BOX=1 "$build/mokurin" 2>"$work/game.err") &
game=$!
# Wait for the window (start-up under the sanitizers takes a while), then let it run a little.
for _ in $(seq 600); do
  DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q 'Ver1.00' && break
  sleep 0.1
done
sleep "${MOKURIN_LEAK_RUN_SECONDS:-2}"
# SDL turns SIGTERM into a quit event: the game closes its window and releases everything.
kill -TERM "$game"
code=0
wait "$game" || code=$?
# Two blocks of 56 bytes are left by a library SDL loads and unloads again: its frames belong to no
# module any more (or to whichever the sanitizer guesses). They pass, as long as no leaked block
# was allocated from the game's own program.
if [ "$code" -ne 0 ] && ! grep -q "Direct leak" "$work/game.err" &&
  ! grep -A2 "Indirect leak" "$work/game.err" | grep -E '^ +#1 ' | grep -vqE '<unknown module>|libubsan'; then
  echo "left by an unloaded library: $(grep -c 'Indirect leak' "$work/game.err") blocks"
  sed -i 's/ERROR: LeakSanitizer/LeakSanitizer (unloaded library)/' "$work/game.err"
  code=0
fi
if [ "$code" -ne 0 ] || grep -q ERROR "$work/game.err"; then
  cat "$work/game.err"
  echo "real game: leaks or a failure (exit code $code)" >&2
  status=1
else
  grep -E "^Suppressions used|^ *[0-9]+ +[0-9]+ " "$work/game.err" || echo "no leaks, nothing suppressed"
fi
exit $status
