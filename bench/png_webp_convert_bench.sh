#!/usr/bin/env bash
# Converts a 24-megapixel photograph as PNG and as WebP with murivane-convert, side by side with
# a plain decode of the same file by its peer: libpng's simplified API to RGB
# (bench/png_webp_convert_bench.cpp) for the PNG, `dwebp -bmp` for the WebP. Mean time (hyperfine) and peak
# memory (GNU time, the largest of several runs), with their ratios against the goals 1.0
# (time) and 1.2 (memory). The photograph is made anew from a synthetic image (the JPEG
# benchmark's); nothing is kept in the repo. A ratio past its goal is reported, not failed.
# Usage: bench/png_webp_convert_bench.sh [BUILD_DIR [RUNS]]   (a release build, default build/native)
# BENCH_CPUS=2,3 runs both commands of each comparison alike on those CPUs only (taskset), as
# a machine of that many cores would (on a quiet machine: a busy CPU among them skews it).
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(release_build "${1:-}")"
runs="${2:-10}"
convert="$build/murivane-convert"
maker="$build/bench/jpeg_convert_bench"
peer="$build/bench/png_webp_convert_bench"
need "$convert" "$maker" "$peer" convert cwebp dwebp hyperfine /usr/bin/time
pin="${BENCH_CPUS:+taskset -c $BENCH_CPUS }"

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
# The runs go in rounds of two of each command, the two commands in turn, so that a burst of
# load on a shared machine falls on both alike rather than on whichever ran then; the time is
# the mean of all runs, and the rounds' ratios show the spread.
compare() {  # NAME PEER_COMMAND OUR_COMMAND
  local round rounds=$(((runs + 1) / 2)) times=""
  for round in $(seq "$rounds"); do
    hyperfine -N --warmup $((round == 1 ? 2 : 0)) --runs 2 --prepare "rm -f out.bmp ref.bmp" \
      --export-csv times.csv -n peer "$2" -n ours "$3" >/dev/null
    times+="$(awk -F, 'NR > 1 { printf "%s ", $2 }' times.csv)"
  done
  awk -v name="$1" -v times="$times" -v rm="$(peak "$2")" -v om="$(peak "$3")" \
    'BEGIN {
      n = split(times, t, " ")
      low = 1e9; high = 0
      for (i = 1; i < n; i += 2) {
        rt += t[i]; ot += t[i + 1]; r = t[i + 1] / t[i]
        if (r < low) low = r
        if (r > high) high = r
      }
      printf "%-4s time   peer %.3f s   murivane-convert %.3f s   ratio %.3f (goal 1.00; rounds %.2f to %.2f)%s\n",
        name, rt * 2 / n, ot * 2 / n, ot / rt, low, high, (ot / rt > 1.0 ? "  OVER" : "")
      printf "%-4s memory peer %d KB   murivane-convert %d KB   ratio %.3f (goal 1.20)%s\n",
        name, rm, om, om / rm, (om / rm > 1.2 ? "  OVER" : "") }'
}
compare PNG "$pin$peer big.png" "$pin$convert big.png out.bmp"
compare WebP "${pin}dwebp -quiet big.webp -bmp -o ref.bmp" "$pin$convert big.webp out.bmp"
