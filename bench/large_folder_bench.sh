#!/usr/bin/env bash
# The real program's start-up on 100,000 pictures (first and later run) and on a 60 MB list
# file: time to its first window and peak memory, on a private virtual X server.
# Usage: bench/large_folder_bench.sh [BUILD_DIR [ROUNDS]]   (a release build, default build/native)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(release_build "${1:-}")"
rounds="${2:-9}"
program="$build/murivane"
bench="$build/bench/large_folder_bench"
need "$program" "$bench" Xvfb

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start; see $work/xvfb.log" >&2; exit 1; }

mkdir -m 700 "$work/runtime"
# No desktop is recognised on the bare server: the program runs as on a plain X display.
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u WAYLAND_DISPLAY \
  DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  "$bench" "$program" "$rounds"
