#!/usr/bin/env bash
# The Windows build's conversion under wine beside the Linux build's, in one run: a 24-megapixel
# photograph converted by the Linux murivane-convert, by murivane-convert.exe under wine and by
# the cross-built djpeg.exe under wine (the same library, so the peer under the same emulation):
# mean time (hyperfine) and peak memory (GNU time). Then the peak memory of the largest picture
# the bounds allow (16384 x 8192) in the 32-bit process. Wine's start-up is in every wine figure.
# Usage: bench/win32_convert_bench.sh NATIVE_BUILD WIN32_BUILD [RUNS]
#   NATIVE_BUILD: a release build with the benchmarks (make bench), WIN32_BUILD: make win32
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "$1" && pwd)"
win32="$(cd "$2" && pwd)"
runs="${3:-10}"
maker="$native/bench/jpeg_convert_bench"
linux="$native/murivane-convert"
exe="$win32/murivane-convert.exe"
djpeg_exe="$(sed -n 's/^MURIVANE_WIN32_DEPS:[A-Z]*=//p' "$win32/CMakeCache.txt")/bin/djpeg.exe"
for tool in "$maker" "$linux" "$exe" "$djpeg_exe"; do
  [ -e "$tool" ] || { echo "missing $tool: run make bench and make win32" >&2; exit 1; }
done
for tool in cjpeg hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps" >&2; exit 1; }
done
wine="$root/scripts/wine-run $win32/wineprefix"

photo() {  # WIDTH HEIGHT FILE
  "$maker" --write-photo "$1" "$2" | cjpeg -quality 90 -outfile "$3"
  echo "$3: $1 x $2, $(stat -c %s "$3") bytes"
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
photo 6000 4000 big.jpg

ours_linux="$linux big.jpg linux.bmp"
ours_wine="$wine $exe big.jpg wine.bmp"
peer_wine="$wine $djpeg_exe -bmp -outfile ref.bmp big.jpg"
$ours_linux && $ours_wine && $peer_wine
cmp linux.bmp wine.bmp || { echo "the two builds' bitmaps differ" >&2; exit 1; }
cmp <(tail -c +55 ref.bmp) <(tail -c +55 wine.bmp) || { echo "pixel rows differ from djpeg" >&2; exit 1; }

hyperfine -N --warmup 3 --runs "$runs" --export-csv times.csv "$ours_linux" "$ours_wine" \
  "$peer_wine" >/dev/null
mean() { awk -F, -v c="$1" 'NR > 1 && $1 == c { printf "%.3f", $2 }' times.csv; }
peak() { /usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1; }
printf "%-34s %8s s %9s KB\n" "murivane-convert (Linux)" "$(mean "$ours_linux")" "$(peak "$ours_linux")"
printf "%-34s %8s s %9s KB\n" "murivane-convert.exe (wine)" "$(mean "$ours_wine")" "$(peak "$ours_wine")"
printf "%-34s %8s s %9s KB\n" "djpeg.exe (wine, same library)" "$(mean "$peer_wine")" "$(peak "$peer_wine")"

rm -f ./*.bmp
photo 16384 8192 largest.jpg
printf "%-34s %8s   %9s KB\n" "murivane-convert.exe (wine)" "" "$(peak "$wine $exe largest.jpg out.bmp")"
[ "$(stat -c %s out.bmp)" = $((54 + 16384 * 3 * 8192)) ] || { echo "largest: no full bitmap" >&2; exit 1; }
