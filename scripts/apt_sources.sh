# Sourced by the scripts that need this machine's package sources (web.sh, fresh_debian_check.sh).
#
# apt_sources [--options]: every enabled binary source of apt as "URI SUITE COMPONENTS...", from
# both file formats (one-line .list and deb822 .sources) and from where apt-config says they are.
# With --options each line starts with the source's options in one-line form ("[signed-by=...] ")
# where it has any, ready to be written as a list line again. Files with other endings are
# ignored, as apt ignores them.
apt_sources() {
  local options=0
  [ "${1:-}" = "--options" ] && options=1
  local list=/etc/apt/sources.list parts=/etc/apt/sources.list.d
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d 2>/dev/null || true)"
  local f
  for f in "$list" "$parts"/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' "$f" | awk -v options=$options '
      $1 == "deb" {
        $1 = ""; opts = ""
        if (match($0, /\[[^]]*\]/)) { opts = substr($0, RSTART, RLENGTH) " "; $0 = substr($0, 1, RSTART - 1) substr($0, RSTART + RLENGTH) }
        if (NF >= 2) { sub(/^[ \t]+/, ""); gsub(/[ \t]+/, " "); print (options ? opts : "") $0 }
      }'
  done
  for f in "$parts"/*.sources; do
    [ -f "$f" ] || continue
    awk -v options=$options '
      function flush(  i, j, nu, ns, u, s, opts) {
        if (f["types"] ~ /(^| )deb( |$)/ && tolower(f["enabled"]) != "no") {
          opts = ""
          # An inline key (a multi-line Signed-By) has no one-line form: the keyrings of apt then apply.
          if (f["signed-by"] != "" && f["signed-by"] !~ / /) opts = opts " signed-by=" f["signed-by"]
          if (f["trusted"] != "") opts = opts " trusted=" f["trusted"]
          if (f["architectures"] != "") { a = f["architectures"]; gsub(/ +/, ",", a); opts = opts " arch=" a }
          opts = opts == "" ? "" : "[" substr(opts, 2) "] "
          nu = split(f["uris"], u, " "); ns = split(f["suites"], s, " ")
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print (options ? opts : "") u[i], s[j], f["components"]
        }
        delete f; key = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (key != "") { sub(/^[ \t]+/, ""); f[key] = f[key] " " $0 } next }
      { key = tolower(substr($0, 1, index($0, ":") - 1)); v = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", v); f[key] = v }
      END { flush() }' "$f"
  done
}
