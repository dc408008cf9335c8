# Shared by the bench/*.sh scripts: sourced, not run.

# The release build folder given (default build/native), as an absolute path.
release_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cd "${1:-$root/build/native}" && pwd
}

# Fails unless every tool is there: a path to an executable, or a command.
need() {
  local tool
  for tool in "$@"; do
    [ -x "$tool" ] || command -v "$tool" >/dev/null || {
      echo "missing $tool: make bench builds the program and the benchmarks, scripts/install-deps the peers" >&2
      exit 1
    }
  done
}

# The peak memory in KB of a command line (word-split, no quoting), the largest of five runs
# (GNU time).
peak() {
  local most=0 kb
  for _ in 1 2 3 4 5; do
    kb=$(/usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1)
    [ "$kb" -gt "$most" ] && most=$kb
  done
  echo "$most"
}
