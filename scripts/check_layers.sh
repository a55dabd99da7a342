#!/usr/bin/env bash
# Checks the layers of layers.table: a folder includes only what lies below it, a backend's system
# headers (SDL, X11, emscripten) only in the files listed for them, and every folder holding C or C++
# is in the table.
#
#   bash scripts/check_layers.sh              the includes as written in the sources
#   bash scripts/check_layers.sh --deps DIR   besides, what the compiler really read for every object
#                                             of the build folder DIR (its dependency files), so
#                                             no spelling of an include gets past; the build runs it
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=""
if [ "${1:-}" = "--deps" ]; then
  build=$(cd "${2:?--deps needs a build folder}" && pwd)
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/check_layers.sh [--deps BUILD_DIR]" >&2
  exit 2
fi

# What the compiler reads: the file types the checks look into.
cxx='\.(c|cc|cpp|cxx|c\+\+|h|hh|hpp|hxx|h\+\+|inl|ipp|tcc|inc)$'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard | grep -E "$cxx" | sort -u)
else  # a copy of the sources without git: every file but the build folders'
  mapfile -t files < <(find . -path './build*' -prune -o -type f -print | sed 's|^\./||' | grep -E "$cxx" | sort -u)
fi

# One line per file, "file FILE", and per include as written: "text FILE LINE KIND NAME", KIND
# quote, angle or macro.
text_includes() {
  local f
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    echo "file $f"
    awk -v f="$f" '
      /^[ \t]*#[ \t]*include/ {
        s = $0; sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
        if (s ~ /^"/) { sub(/^"/, "", s); sub(/".*/, "", s); print "text", f, FNR, "quote", s }
        else if (s ~ /^</) { sub(/^</, "", s); sub(/>.*/, "", s); print "text", f, FNR, "angle", s }
        else { gsub(/[ \t]+/, "_", s); print "text", f, FNR, "macro", s }
      }' "$f"
  done
}

# A path with its "." and ".." taken out, absolute or relative as it was: for both awk programs.
awk_clean='
  function clean(p,    n, i, a, k, parts, out) {
    n = split(p, a, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (a[i] == "" || a[i] == ".") continue
      if (a[i] == "..") { if (k > 0) k--; continue }
      parts[++k] = a[i]
    }
    out = substr(p, 1, 1) == "/" ? "/" : ""
    for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") parts[i]
    return out
  }'

# One line per file the compiler read: "dep OBJECT_SOURCE DEPFILE PATH", PATH absolute and clean.
# The first prerequisite of a dependency file is the source; relative paths are relative to where
# the compiler ran (the target's folder with Makefiles, the build folder with Ninja).
dep_lines() {
  local ninja=0
  grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt" 2>/dev/null && ninja=1
  find "$build" -name '*.o.d' -path '*/CMakeFiles/*' -not -path '*/CMakeFiles/[0-9]*' -print0 |
    xargs -0 -r awk -v build="$build" -v ninja="$ninja" "$awk_clean"'
      function flush(    n, i, t, cwd, src) {
        if (text == "") return
        gsub(/\\\n/, " ", text); gsub(/\\ /, "\001", text)
        n = split(text, t, /[ \t\n]+/)
        cwd = ninja ? build : substr(file, 1, index(file, "/CMakeFiles/") - 1)
        src = ""
        for (i = 1; i <= n; i++) {
          if (t[i] == "" || t[i] ~ /:$/) continue
          gsub(/\001/, " ", t[i])
          if (t[i] !~ /^\//) t[i] = cwd "/" t[i]
          t[i] = clean(t[i])
          if (src == "") src = t[i]
          print "dep", src, file, t[i]
        }
        text = ""
      }
      FNR == 1 { flush(); file = FILENAME }
      { text = text $0 "\n" }
      END { flush() }'
}

{
  text_includes
  [ -z "$build" ] || dep_lines
} | awk -v root="$root" -v build="$build" "$awk_clean"'
  function top(p) { return substr(p, 1, index(p, "/") - 1) }
  function rel(p) { return substr(p, 1, length(root) + 1) == root "/" ? substr(p, length(root) + 2) : "" }
  function exists(p,    line) { if ((getline line < p) >= 0) { close(p); return 1 } return 0 }
  function fail(where, what) { if (!((where, what) in said)) print where ": " what > "/dev/stderr"; said[where, what] = 1; bad = 1 }
  # What a folder sees: its entries, the layers behind its folder entries and the headers behind its
  # header entries (a header lets through what it includes itself).
  function visible(layer, entry,    n, i, e) {
    n = split(allow[layer], e, " ")
    for (i = 1; i <= n; i++) {
      if (e[i] == "*") return 1
      if (e[i] ~ /\/$/ && substr(entry, 1, length(e[i])) == e[i]) return 1
      if (e[i] == entry) return 1
      if (e[i] ~ /\/$/ && substr(e[i], 1, length(e[i]) - 1) in allow && substr(e[i], 1, length(e[i]) - 1) != layer)
        if (visible(substr(e[i], 1, length(e[i]) - 1), entry)) return 1
      if (e[i] !~ /\/$/ && behind(e[i], entry, 0)) return 1
    }
    return 0
  }
  function behind(header, entry, depth,    n, i, e) {
    if (depth > 20) return 0
    n = split(incs[header], e, " ")
    for (i = 1; i <= n; i++) if (e[i] == entry || behind(e[i], entry, depth + 1)) return 1
    return 0
  }
  function backend_of(name, path,    b, n, i, pat, base) {
    for (b = 1; b <= nb; b++) {
      n = split(bpat[b], pat, ",")
      for (i = 1; i <= n; i++) {
        if (pat[i] ~ /\/$/ && (substr(name, 1, length(pat[i])) == pat[i] || index(path, "/include/" pat[i]))) return b
        if (pat[i] !~ /[\/*]$/ && (name == pat[i] || substr(path, length(path) - length(pat[i]) - 8) == "/include/" pat[i])) return b
        if (pat[i] ~ /\*$/) {
          base = name; sub(/.*\//, "", base)
          if (substr(base, 1, length(pat[i]) - 1) == substr(pat[i], 1, length(pat[i]) - 1)) return b
        }
      }
    }
    return 0
  }
  function check_system(file, where, name, path,    b, layer) {
    layer = top(file)
    if (allow[layer] == "*") return
    b = backend_of(name, path)
    if (b && index(" " bfiles[b] " ", " " file " ") == 0)
      fail(where, bname[b] " is a backend'"'"'s header: only " bfiles[b] " include it")
  }
  BEGIN {
    while ((getline line < "layers.table") > 0) {
      n = split(line, w, /[ \t]+/)
      if (w[1] == "layer") { allow[w[2]] = ""; for (i = 3; i <= n; i++) allow[w[2]] = allow[w[2]] (i > 3 ? " " : "") w[i] }
      if (w[1] == "backend") { nb++; bpat[nb] = w[2]; bname[nb] = w[2]; bfiles[nb] = ""
        for (i = 3; i <= n; i++) bfiles[nb] = bfiles[nb] (i > 3 ? " " : "") w[i] }
    }
    for (l in allow) if (allow[l] != "*") allow[l] = allow[l] " third_party/"
    if (build != "") buildrel = rel(build)
  }
  # First every line is kept, then the includes of our headers are known and the checks run.
  { lines[++nl] = $0 }
  $1 == "text" && $4 == "quote" || $1 == "text" && $4 == "angle" {
    f = $2; name = $5; dir = f; sub(/[^\/]*$/, "", dir)
    r = ""
    if ($4 == "quote" && exists(root "/" dir name)) r = clean(dir name)
    else if (top(clean(name)) in allow && exists(root "/" clean(name))) r = clean(name)
    resolved[nl] = r
    if (r != "") incs[f] = incs[f] " " r
  }
  END {
    for (i = 1; i <= nl; i++) {
      split(lines[i], w, " ")
      if (w[1] == "file") {
        if (!(top(w[2]) in allow)) { fail(w[2], "the folder " top(w[2]) "/ holds C/C++ but is not in layers.table"); told[w[2]] = 1 }
      } else if (w[1] == "text") {
        f = w[2]; layer = top(f); where = f ":" w[3]
        if (!(layer in allow)) continue
        if (w[4] == "macro") {
          if (allow[layer] != "*") fail(where, "an include through a macro (" w[5] "): write the file'"'"'s name")
          continue
        }
        if (resolved[i] == "") {
          # Vendored code keeps its own optional headers that its configuration leaves out.
          if (layer == "third_party") continue
          if (w[4] == "quote" && allow[layer] != "*") {
            # A vendored header, found by its library'"'"'s include folder.
            cmd = "ls " root "/third_party/*/" w[5] " >/dev/null 2>&1"
            if (system(cmd) != 0) fail(where, "\"" w[5] "\" is no file of ours")
            continue
          }
          if (top(w[5]) in allow) fail(where, "<" w[5] "> is no file of ours")
          else check_system(f, where, w[5], "")
          continue
        }
        if (!visible(layer, resolved[i])) fail(where, layer "/ may not include " resolved[i] " (written \"" w[5] "\")")
      } else if (w[1] == "dep") {
        src = rel(w[2]); p = rel(w[4])
        if (src == "" || (buildrel != "" && substr(src, 1, length(buildrel) + 1) == buildrel "/")) continue
        layer = top(src); where = src " (" w[3] ")"
        if (!(layer in allow)) { if (!(src in told)) fail(src, "compiled, but its folder is not in layers.table"); told[src] = 1; continue }
        if (p != "" && top(p) in allow) {
          if (p != src && !visible(layer, p)) fail(where, layer "/ read " p ", which it may not include")
        } else {
          check_system(src, where, "", w[4])
        }
      }
    }
    exit bad
  }' || { echo "layer check failed" >&2; exit 1; }
echo "layers: every include runs down the table${build:+ (and every file the compiler read in ${build#"$root"/})}"
