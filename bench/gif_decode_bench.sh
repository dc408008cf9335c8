#!/usr/bin/env bash
# GIF decoding against giflib: timings (one run, side by side), then the peak memory of one
# decoding of the 4000 x 3000 picture in a fresh process each.
# Usage: bench/gif_decode_bench.sh BUILD_DIR   (a release build, e.g. build/native)
set -euo pipefail
bench="$1/bench/gif_decode_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
for kind in photo noise; do
  "$bench" --write "$work/$kind.gif" "$kind"
  echo "$kind.gif: $(stat -c %s "$work/$kind.gif") bytes encoded, $((4000 * 3000)) bytes decoded"
  for decoder in ours giflib; do "$bench" --peak "$decoder" "$work/$kind.gif"; done
done
