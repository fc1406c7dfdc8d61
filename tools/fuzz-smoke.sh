#!/usr/bin/env bash
# Runs every fuzz target of a build for a short time, a few side by side;
# any crash or sanitizer report fails the run.
#   tools/fuzz-smoke.sh <build folder> [seconds per target] [targets at once]
# Each target starts from its committed corpus (tests/fuzz/corpus/<name>,
# name without the "fuzz_" prefix), copied to a scratch folder so that the
# run's new inputs never land in the source tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) seconds=${2:-20} parallel=${3:-${ENGINE_JOBS:-4}}
mapfile -t targets < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
((${#targets[@]})) || { echo "no fuzz targets"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus"
  local committed="$top/tests/fuzz/corpus/${name#fuzz_}"
  if [[ -d $committed ]]; then cp -R "$committed/." "$work/$name/corpus/"; fi
  local rc=0
  (cd "$work/$name" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 corpus >log.txt 2>&1) || rc=$?
  echo "$rc" >"$work/$name/rc"
}

for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  run_one "$t" &
done
wait
status=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  if [[ $(cat "$work/$name/rc" 2>/dev/null) == 0 ]] && grep -q '^Done [0-9]* runs' "$work/$name/log.txt"; then
    echo "fuzz $name ok: $(grep '^Done [0-9]* runs' "$work/$name/log.txt")"
  else
    echo "fuzz $name FAILED:"; tail -40 "$work/$name/log.txt"; status=1
  fi
done
exit $status
