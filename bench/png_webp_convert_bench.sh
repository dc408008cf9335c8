#!/usr/bin/env bash
# Converts a 24-megapixel photograph as PNG and as WebP with murivane-convert, side by side with
# a plain decode of the same file by its peer: libpng's simplified API to RGB
# (bench/png_webp_convert_bench.cpp) for the PNG, `dwebp -bmp` for the WebP. Mean time (hyperfine) and peak
# memory (GNU time, the largest of several runs), with their ratios against the goals 1.0
# (time) and 1.2 (memory). The photograph is made anew from a synthetic image (the JPEG
# benchmark's); nothing is kept in the repo. A ratio past its goal is reported, not failed.
# Usage: bench/png_webp_convert_bench.sh [BUILD_DIR [RUNS]]   (a release build, default build/native)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(release_build "${1:-}")"
runs="${2:-10}"
convert="$build/murivane-convert"
maker="$build/bench/jpeg_convert_bench"
peer="$build/bench/png_webp_convert_bench"
need "$convert" "$maker" "$peer" convert cwebp dwebp hyperfine /usr/bin/time

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$maker" --write-photo 6000 4000 >photo.ppm
convert photo.ppm big.png
cwebp -quiet -q 90 photo.ppm -o big.webp
rm photo.ppm
echo "photo: 6000 x 4000, PNG $(stat -c %s big.png) bytes, WebP $(stat -c %s big.webp) bytes"

# The same pixels first: only then is the comparison fair.
dwebp -quiet big.webp -bmp -o ref.bmp
"$convert" big.webp out.bmp
cmp <(tail -c +55 ref.bmp) <(tail -c +55 out.bmp) || { echo "WebP pixel rows differ" >&2; exit 1; }
"$convert" big.png png.bmp
convert png.bmp png.ppm && convert big.png ref.ppm
cmp png.ppm ref.ppm || { echo "PNG pixels differ" >&2; exit 1; }
rm -f ./*.bmp ./*.ppm

# Each timed run writes its BMP to a new file, as the program's conversion does (a new temporary
# file at every tick): the previous run's 72 MB output is deleted before it, untimed, so that
# freeing it is not counted against whichever command writes one.
compare() {  # NAME PEER_COMMAND OUR_COMMAND
  hyperfine -N --warmup 2 --runs "$runs" --prepare "rm -f out.bmp ref.bmp" --export-csv times.csv \
    "$2" "$3" >/dev/null
  local peer_time our_time
  peer_time=$(awk -F, -v c="$2" 'NR > 1 && $1 == c { print $2 }' times.csv)
  our_time=$(awk -F, -v c="$3" 'NR > 1 && $1 == c { print $2 }' times.csv)
  awk -v name="$1" -v rt="$peer_time" -v ot="$our_time" -v rm="$(peak "$2")" -v om="$(peak "$3")" \
    'BEGIN {
      printf "%-4s time   peer %.3f s   murivane-convert %.3f s   ratio %.3f (goal 1.00)%s\n",
        name, rt, ot, ot / rt, (ot / rt > 1.0 ? "  OVER" : "")
      printf "%-4s memory peer %d KB   murivane-convert %d KB   ratio %.3f (goal 1.20)%s\n",
        name, rm, om, om / rm, (om / rm > 1.2 ? "  OVER" : "") }'
}
compare PNG "$peer big.png" "$convert big.png out.bmp"
compare WebP "dwebp -quiet big.webp -bmp -o ref.bmp" "$convert big.webp out.bmp"
