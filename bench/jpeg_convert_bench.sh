#!/usr/bin/env bash
# Converts a 24-megapixel photograph with murivane-convert and with the reference decoder of
# the same library (djpeg -bmp), side by side: mean time (hyperfine) and peak memory (GNU time,
# the largest of several runs), with their ratios against the limits 1.10 (time) and 1.2
# (memory). The photograph is made anew from a synthetic image; nothing is kept in the repo.
# Usage: bench/jpeg_convert_bench.sh [BUILD_DIR [RUNS]]   (a release build, default build/native)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(release_build "${1:-}")"
runs="${2:-15}"
convert="$build/murivane-convert"
maker="$build/bench/jpeg_convert_bench"
need "$convert" "$maker" djpeg cjpeg hyperfine /usr/bin/time

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$maker" --write-photo 6000 4000 | cjpeg -quality 90 -outfile big.jpg
echo "photo: 6000 x 4000, $(stat -c %s big.jpg) bytes"

reference="djpeg -bmp -outfile ref.bmp big.jpg"
ours="$convert big.jpg out.bmp"

# The same pixel rows first: only then is the comparison fair.
$reference
$ours
cmp <(tail -c +55 ref.bmp) <(tail -c +55 out.bmp) || { echo "pixel rows differ" >&2; exit 1; }

hyperfine -N --warmup 3 --runs "$runs" --export-csv times.csv "$reference" "$ours" >/dev/null
mean() { awk -F, -v c="$1" 'NR > 1 && $1 == c { print $2 }' times.csv; }
ref_time=$(mean "$reference"); our_time=$(mean "$ours")
ref_mem=$(peak "$reference"); our_mem=$(peak "$ours")
awk -v rt="$ref_time" -v ot="$our_time" -v rm="$ref_mem" -v om="$our_mem" 'BEGIN {
  printf "time   djpeg %.3f s   murivane-convert %.3f s   ratio %.3f (limit 1.10)\n", rt, ot, ot / rt
  printf "memory djpeg %d KB   murivane-convert %d KB   ratio %.3f (limit 1.20)\n", rm, om, om / rm
  exit (ot / rt > 1.10 || om / rm > 1.20) }' || { echo "over the limit" >&2; exit 1; }
