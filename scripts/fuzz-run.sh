#!/usr/bin/env bash
# Runs each libFuzzer program of the `fuzz` preset from its corpus for a bounded time, two at a
# time (the CI machine has two cores). New inputs the fuzzer finds go to a scratch folder, so the
# corpora in the tree change only by hand. A target that crashes, hangs past the per-input time-out
# or outgrows the memory limit fails the run: its name, the sanitizer's report and the input in
# hex are printed.
#   scripts/fuzz-run.sh [seconds per target [target ...]]
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${TONARCH_FUZZ_SECONDS:-30}}
shift $(($# > 0 ? 1 : 0))
programs=build/fuzz/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$programs"/*_fuzzer; do
    [ -x "$program" ] && targets+=("$(basename "$program" _fuzzer)")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no programs in $programs (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_target() {
  local name=$1
  local dir="$work/$name"
  mkdir -p "$dir/found"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                 -artifact_prefix="$dir/" -print_final_stats=1)
  if [ -f "fuzz/dict/$name.dict" ]; then
    options+=(-dict="fuzz/dict/$name.dict")
  fi
  if "$programs/${name}_fuzzer" "${options[@]}" "$dir/found" "fuzz/corpus/$name" \
      >"$dir/log" 2>&1; then
    echo ok >"$dir/result"
  else
    echo failed >"$dir/result"
  fi
}

running=0
for name in "${targets[@]}"; do
  if [ $running -ge 2 ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
wait || true

failed=()
for name in "${targets[@]}"; do
  dir="$work/$name"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  if [ "$(cat "$dir/result" 2>/dev/null)" = ok ]; then
    echo "fuzz: $name ok (${runs:-?} inputs in ${seconds}s)"
    continue
  fi
  failed+=("$name")
  echo "fuzz: $name FAILED"
  sed -n '/^==[0-9]*==ERROR\|runtime error\|^==[0-9]*== ERROR\|deadly signal\|ALARM/,$p' "$dir/log" |
    head -60
  for input in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-* "$dir"/slow-unit-*; do
    [ -f "$input" ] || continue
    echo "fuzz: $name input $(basename "$input") ($(stat -c %s "$input") bytes, hex):"
    od -An -tx1 -v "$input"
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
