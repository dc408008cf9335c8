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
command -v convert >/dev/null || fail "ImageMagick's convert is missing: run scripts/install-deps"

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

# PNG and WebP, by extension in any case: 24 bits, alpha over black, the Exif orientation
# applied (a quarter turn makes the 70 x 46 rose 46 x 70), byte for byte what ImageMagick gives.
fixtures="$root/tests/fixtures"
cp "$fixtures/png/rgba8.png" "$work/rgba.PNG"
"${convert[@]}" "$work/rgba.PNG" "$work/rgba.bmp"
[ "$(od -An -tu2 -j28 -N2 "$work/rgba.bmp" | tr -d ' ')" = 24 ] || fail "PNG gave no 24-bit file"
"${convert[@]}" "$fixtures/png/exif_orientation6.png" "$work/turned.bmp"
[ "$(od -An -tu4 -j18 -N8 "$work/turned.bmp" | tr -s ' ')" = " 46 70" ] || fail "PNG not turned"
cp "$fixtures/webp/lossless.webp" "$work/rose.WebP"
"${convert[@]}" "$work/rose.WebP" "$work/rose24.bmp"
convert "$fixtures/png/rose16.ppm" -type truecolor "BMP3:$work/rose_reference.bmp"
cmp <(tail -c +55 "$work/rose24.bmp") <(tail -c +55 "$work/rose_reference.bmp") ||
  fail "WebP rows differ"
cp "$fixtures/orientation/orientation6.jpg" "$work/photo.jfif"
"${convert[@]}" "$work/photo.jfif" "$work/photo.bmp"
[ "$(od -An -tu4 -j18 -N8 "$work/photo.bmp" | tr -s ' ')" = " 32 16" ] || fail "JPEG not turned"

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
printf '\211PNG\r\n\032\n' >"$work/cut.png"
printf 'RIFF\004\000\000\000WEBP' >"$work/cut.webp"
expect_failure '^JPEG error #[0-9]*$' "$work/text.jpg" "$work/out.bmp"
expect_failure '^JPEG error #[0-9]*$' "$work/empty.jpg" "$work/out.bmp"
expect_failure '^Unknown GIF version$' "$work/bad.gif" "$work/out.bmp"
expect_failure '^PNG error: ' "$work/cut.png" "$work/out.bmp"
expect_failure '^WebP error: ' "$work/cut.webp" "$work/out.bmp"
expect_failure "^Cannot open file $work/missing.jpg\$" "$work/missing.jpg" "$work/out.bmp"
expect_failure 'usage' "$work/text.jpg"
expect_failure 'usage' "$work/text.jpg" "$work/out.bmp" --16bit
expect_failure 'is not a .jpg, .jpeg, .jpe, .jfif, .gif, .png or .webp file' "$work/reference.bmp" "$work/out.bmp"
# A failure leaves an OUT that was there as it was, and nothing beside it.
printf 'keep' >"$work/kept.bmp"
"${convert[@]}" "$work/cut.png" "$work/kept.bmp" 2>/dev/null && fail "cut.png converted"
[ "$(cat "$work/kept.bmp")" = keep ] || fail "a failure changed an existing OUT"
! ls -A "$work" | grep -q '^\.murivane-' || fail "a failure left its new file"
echo "murivane-convert: all checks passed"
