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
