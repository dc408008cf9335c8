#!/usr/bin/env bash
# Setting the wallpaper on the X root window, side by side with xwallpaper --zoom and
# feh --bg-fill (see wallpaper_bench.cpp for what is measured). The pictures are made anew
# from the synthetic photograph of the JPEG benchmark; nothing is kept in the repo.
# Usage: bench/wallpaper_bench.sh [BUILD_DIR [ROUNDS [TICKS]]]   (a release build)
# Another program to measure in Murivane's place: MURIVANE=path/to/murivane.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(release_build "${1:-}")"
rounds="${2:-10}"
ticks="${3:-20}"
program="${MURIVANE:-$build/murivane}"
need "$program" "$build/bench/wallpaper_bench" "$build/bench/bare_tray_program" \
  "$build/bench/jpeg_convert_bench" Xvfb trayer xwallpaper feh cjpeg convert

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/jpeg_convert_bench" --write-photo 6000 4000 | cjpeg -quality 90 -outfile "$work/big.jpg"
"$build/bench/jpeg_convert_bench" --write-photo 1920 1080 > "$work/hd.ppm"
cjpeg -quality 90 -outfile "$work/hd.jpg" "$work/hd.ppm"
convert "$work/hd.ppm" "$work/hd.gif"
rm "$work/hd.ppm"
"$build/bench/wallpaper_bench" "$program" "$build/bench/bare_tray_program" "$work" "$rounds" "$ticks"
