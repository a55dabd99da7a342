#!/usr/bin/env bash
# Reads the Japanese title card and how-to sheet back from the screen with Tesseract's Japanese
# data: a few words each must be there. Lenient on purpose (OCR misreads a character now and then):
# it catches a wrong set, empty boxes for missing glyphs, or English where Japanese belongs.
#   ocr_japanese.sh REPLAY_RUNNER BUILD_DIR KEYS_FOLDER
set -euo pipefail
replay=$1 build=$2 keys=$3
if ! command -v tesseract > /dev/null || ! tesseract --list-langs 2> /dev/null | grep -qx jpn; then
  echo "tesseract with its Japanese data is missing (bash scripts/setup.sh test)" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The locale chooses Japanese; a player's own settings file stays out of it.
env -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8 XDG_CONFIG_HOME="$work" \
  "$replay" --frames 60 --keys "$keys/howto.keys" --dir "$build" \
  --shot "5:$work/title.png" --shot "50:$work/howto.png"
status=0
check() {  # picture, then the words it must show
  local picture=$1
  shift
  local text
  text=$(tesseract "$work/$picture.png" - -l jpn 2> /dev/null | tr -d ' \n')
  for word in "$@"; do
    if [[ $text != *"$word"* ]]; then
      echo "$picture: \"$word\" not read; read: $text" >&2
      status=1
    fi
  done
}
check title もく りん クイズ
check howto こたえる ひとやすみ スタート
exit $status
