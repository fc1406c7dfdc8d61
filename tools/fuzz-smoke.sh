#!/usr/bin/env bash
# Runs every fuzz target of a build for a short time, side by side; any crash
# or sanitizer report fails the run.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=${2:-20}
mapfile -t targets < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
((${#targets[@]})) || { echo "no fuzz targets"; exit 0; }
work=$(mktemp -d)
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$work/$name/corpus"
  ( cd "$work/$name" && exec "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 corpus >log.txt 2>&1 ) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  if wait "${pids[$i]}" && grep -q '^Done [0-9]* runs' "$work/$name/log.txt"; then
    echo "fuzz $name ok: $(grep '^Done [0-9]* runs' "$work/$name/log.txt")"
  else
    echo "fuzz $name FAILED:"; tail -40 "$work/$name/log.txt"; status=1
  fi
done
rm -rf "$work"
exit $status
