#!/usr/bin/env bash
# The command-line contract of murivane-convert, checked from outside.
# Usage: tools/murivane_convert_test.sh [RUNNER...] PATH_TO_MURIVANE_CONVERT
# (a runner such as scripts/wine-run PREFIX for the Windows build, whose messages end in CR LF)
set -euo pipefail
convert=("$@")
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v djpeg >/dev/null || fail "djpeg is missing: run scripts/install-deps"

# A JPEG gives the reference decoder's pixel rows (the headers differ only in the size field
# the reference leaves 0); an upper-case extension counts the same.
cp "$root/fuzz/corpus/jpeg/colour.jpg" "$work/Colour.JPG"
"${convert[@]}" "$work/Colour.JPG" "$work/colour.bmp"
djpeg -bmp -outfile "$work/reference.bmp" "$work/Colour.JPG"
cmp <(tail -c +55 "$work/colour.bmp") <(tail -c +55 "$work/reference.bmp") || fail "JPEG rows differ"
"${convert[@]}" "$work/Colour.JPG" "$work/colour8.bmp" --8bit
[ "$(od -An -tu2 -j28 -N2 "$work/colour8.bmp" | tr -d ' ')" = 8 ] || fail "--8bit gave no 8-bit file"

# A GIF gives its frame 0 with its own bit count (4 bits for 16 colours).
"${convert[@]}" "$root/tests/fixtures/gif/rose16.gif" "$work/rose.bmp"
[ "$(od -An -tu2 -j28 -N2 "$work/rose.bmp" | tr -d ' ')" = 4 ] || fail "GIF gave no 4-bit file"

# Failures: the failure's own message on standard error, no output file, exit status 1.
expect_failure() {
  local message="$1"
  shift
  local status=0
  "${convert[@]}" "$@" 2>"$work/stderr.crlf" || status=$?
  tr -d '\r' <"$work/stderr.crlf" >"$work/stderr"
  [ "$status" = 1 ] || fail "$* exited $status"
  grep -q "$message" "$work/stderr" || fail "$* said: $(cat "$work/stderr")"
  [ ! -e "$work/out.bmp" ] || fail "$* left out.bmp"
}
printf 'not a picture' >"$work/text.jpg"
: >"$work/empty.jpg"
printf 'GIF00a' >"$work/bad.gif"
expect_failure '^JPEG error #[0-9]*$' "$work/text.jpg" "$work/out.bmp"
expect_failure '^JPEG error #[0-9]*$' "$work/empty.jpg" "$work/out.bmp"
expect_failure '^Unknown GIF version$' "$work/bad.gif" "$work/out.bmp"
expect_failure "^Cannot open file $work/missing.jpg\$" "$work/missing.jpg" "$work/out.bmp"
expect_failure 'usage' "$work/text.jpg"
expect_failure 'usage' "$work/text.jpg" "$work/out.bmp" --16bit
expect_failure 'is not a .jpg or .gif file' "$work/reference.bmp" "$work/out.bmp"
echo "murivane-convert: all checks passed"
