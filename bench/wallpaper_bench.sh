#!/usr/bin/env bash
# Setting the wallpaper on the X root window, side by side with xwallpaper --zoom and
# feh --bg-fill (see wallpaper_bench.cpp for what is measured). The pictures are made anew
# from the synthetic photograph of the JPEG benchmark; nothing is kept in the repo.
# Usage: bench/wallpaper_bench.sh [BUILD_DIR [ROUNDS [TICKS]]]   (a release build)
# Another program to measure in Murivane's place: MURIVANE=path/to/murivane.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/native}" && pwd)"
rounds="${2:-10}"
ticks="${3:-20}"
program="${MURIVANE:-$build/murivane}"
for tool in "$program" "$build/bench/wallpaper_bench" "$build/bench/bare_tray_program" \
  "$build/bench/jpeg_convert_bench"; do
  [ -x "$tool" ] || { echo "missing $tool: run make native" >&2; exit 1; }
done
for tool in Xvfb trayer xwallpaper feh cjpeg convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/jpeg_convert_bench" --write-photo 6000 4000 | cjpeg -quality 90 -outfile "$work/big.jpg"
"$build/bench/jpeg_convert_bench" --write-photo 1920 1080 > "$work/hd.ppm"
cjpeg -quality 90 -outfile "$work/hd.jpg" "$work/hd.ppm"
convert "$work/hd.ppm" "$work/hd.gif"
rm "$work/hd.ppm"
"$build/bench/wallpaper_bench" "$program" "$build/bench/bare_tray_program" "$work" "$rounds" "$ticks"
