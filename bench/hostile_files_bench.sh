#!/usr/bin/env bash
# Time and peak memory (GNU time) of each hostile file: converted by murivane-convert, and shown
# in the viewer for 100 ms of virtual time (the animator's frames have no delay, so that is a
# hundred steps). With a second build folder, the same runs with its binaries follow, for a
# before-and-after table. Each run is cut off after 120 s.
# Usage: bench/hostile_files_bench.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (release builds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
builds=("$(cd "${1:-$root/build/native}" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")
command -v /usr/bin/time >/dev/null || { echo "missing GNU time: run scripts/install-deps" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${builds[0]}/bench/hostile_files_bench" make "$work/files"

measure() {  # label, command...
  local label="$1"; shift
  local out status
  set +e
  out=$( { /usr/bin/time -f "TIME %e s, peak %M KiB" timeout 120 "$@" 2>&1 >/dev/null; } 2>&1)
  status=$?
  set -e
  printf '  %-34s %-32s exit %d  %s\n' "$label" "$(grep '^TIME' <<<"$out" | cut -c6-)" "$status" \
    "$(grep -v '^TIME' <<<"$out" | grep -v '^Command' | tr '\n' ' ' | cut -c1-90)"
}

for build in "${builds[@]}"; do
  echo "$build"
  for file in scans.jpg junk.jpg bomb.gif screen9000.gif screen65535.gif; do
    measure "convert $file" "$build/murivane-convert" "$work/files/$file" "$work/out.bmp"
  done
  for file in scans.jpg bomb.gif screen9000.gif screen65535.gif; do
    measure "viewer $file" "$build/bench/hostile_files_bench" view "$work/files/$file" 100
  done
done
