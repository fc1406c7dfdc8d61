#!/usr/bin/env bash
# Set-up entry point for a fresh Debian machine (run as root).
#   tools/setup.sh run    install what is missing, build, start the game on the demo
#   tools/setup.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${ENGINE_JOBS:-$(nproc)}

install_missing() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < tools/packages.txt
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

run_game() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_TESTS=OFF -DENGINE_BENCH=OFF
  cmake --build build -j "$jobs"
  if [[ -x build/demo/rulvan-game ]]; then
    cd build/demo && exec ./rulvan-game "$@"
  fi
  echo "The program is not built yet; the engine libraries built."
}

run_tests() {
  export CC=clang CXX=clang++
  cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=ON -DENGINE_FUZZ=ON -DENGINE_BENCH=ON
  cmake --build build-ci -j "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  (cd build-ci && ctest -j "$jobs" --output-on-failure --timeout 300)
  tools/fuzz-smoke.sh build-ci 20
}

case "${1:-}" in
  run) shift; install_missing; run_game "$@" ;;
  test) install_missing; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
