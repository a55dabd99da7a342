#!/usr/bin/env bash
# Fails on any URL in the tracked files that scripts/url_allowlist does not list. The project names
# no package host nor any other site in its files: the machine's own configuration says where
# packages come from. URLs of this machine itself (file:, the loopback addresses) name no host
# and pass.
set -euo pipefail
cd "$(dirname "$0")/.."
allow=scripts/url_allowlist
urls=$(git ls-files -z | grep -zvx "$allow" | xargs -0 grep -nIoE "[A-Za-z][A-Za-z0-9+.-]*://[^[:space:]\"'\`<>()]*" |
  sed 's/[.,;:]*$//' | grep -vE ':[0-9]+:(file://|[a-z]+://(127\.[0-9.]+|localhost|\[::1\])([:/]|$))' || true)
bad=$(printf '%s\n' "$urls" | awk 'FILENAME == ARGV[1] { if ($0 !~ /^(#|$)/) ok[$0] = 1; next }
  $0 != "" { url = $0; sub(/^[^:]*:[0-9]+:/, "", url); if (!(url in ok)) print }' <(sed 's/[[:space:]]*$//' "$allow") -)
if [ -n "$bad" ]; then
  echo "URLs in tracked files (list one in $allow only if it must stay):" >&2
  printf '%s\n' "$bad" >&2
  exit 1
fi
echo "no URL outside $allow"
