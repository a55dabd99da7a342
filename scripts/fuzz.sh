#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) from its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]; FUZZ_BUILD names the build folder (build-fuzz).
# Targets run one after another; the last lines of each log give executions and coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
out=${FUZZ_BUILD:-build-fuzz}
bash scripts/setup.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKURIN_FUZZ=ON >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp | sed 's/^fuzz_//')"); done
fi
cmake --build "$out" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
status=0
for t in "${targets[@]}"; do
  corpus=$out/corpus/$t
  mkdir -p "$corpus" "$out"/crashes
  cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  # Every new input goes to the working corpus; the seeds in the repository stay as they are.
  if ! "$out"/tests/fuzz/fuzz_"$t" "$corpus" tests/fuzz/corpus/"$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=10 -artifact_prefix="$out"/crashes/"$t"- -print_final_stats=1 2>"$out"/"$t".log; then
    status=1
    tail -40 "$out"/"$t".log
  fi
  grep -E '^#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units|stat::peak_rss_mb' "$out"/"$t".log | tail -4
done
exit $status
