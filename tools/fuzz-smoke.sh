#!/usr/bin/env bash
# Runs every fuzz target of a build for a short time, side by side; any crash
# or sanitizer report fails the run.
set -euo pipefail
build=$1 seconds=${2:-20}
mapfile -t targets < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
((${#targets[@]})) || { echo "no fuzz targets"; exit 0; }
work=$(mktemp -d)
status=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$work/$name"
  ( cd "$work/$name" && "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 . >log.txt 2>&1 ) &
done
for job in $(jobs -p); do wait "$job" || status=1; done
for t in "${targets[@]}"; do
  name=$(basename "$t")
  if grep -qE 'ERROR: (libFuzzer|AddressSanitizer)|runtime error|SUMMARY:' "$work/$name/log.txt"; then
    echo "fuzz $name FAILED:"; tail -40 "$work/$name/log.txt"; status=1
  else
    echo "fuzz $name ok: $(grep -E '^#[0-9]+.*DONE' "$work/$name/log.txt" | tail -1)"
  fi
done
rm -rf "$work"
exit $status
