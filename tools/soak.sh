#!/usr/bin/env bash
# The soak: the demo game played headless for a number of ticks on the fixed
# clock (one tick a frame), with a looping input script so that Rulvan walks,
# turns, pees, drinks, talks to the greeter, clicks the Howl button and opens
# the console, round after round. The program's resident memory is sampled
# from /proc over the run; at the end the run is judged:
#   - the program ended by itself with status 0 (a build with
#     LeakSanitizer fails here when anything leaks at exit),
#   - "errors.txt" stayed empty,
#   - the debug log grew by at most one line in 50 ticks after the start,
#   - after the first 10,000 ticks the resident memory stayed within 5% of
#     its size there (judged only on runs of at least 20,000 ticks).
#   tools/soak.sh [ticks [build folder]]   default 1000000 ticks, "build"
# The build folder holds the program beside its data (<build>/demo). The run
# works in $SOAK_DIR (default a new folder under /tmp) and leaves there the
# game folder with its logs, the input script, "rss.tsv" (seconds, CPU
# seconds, VmRSS in kB) and "report.txt". $SOAK_SAMPLE_SECONDS sets the
# sampling period (default 5); the software rasteriser uses $LP_NUM_THREADS
# threads (default 2).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ticks=${1:-1000000}
build=$(cd "${2:-$top/build}" && pwd)
work=${SOAK_DIR:-$(mktemp -d /tmp/rulvan-soak.XXXXXX)}
period=${SOAK_SAMPLE_SECONDS:-5}
flat_after=10000
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

[[ -x "$build/demo/rulvan-game" ]] || { echo "soak: no program in $build/demo" >&2; exit 2; }
mkdir -p "$work"
rm -rf "$work/game"
cp -r "$build/demo" "$work/game"
rm -f "$work/game/debug.txt" "$work/game/errors.txt" "$work/game/defaults.dat"

# One round of play, 3000 ticks long (30 seconds of game time), as offsets
# from its start; see game/ScriptedInput.h. Every mouse move of a round adds
# up to nothing across, so Rulvan faces the old oak again at its end.
round() {
  cat <<'EOF'
0 hold ` 2
20 hold 201 3
40 hold 209 3
60 hold ` 2
100 move -785 0
150 hold w 150
450 hold 28 3
500 hold s 90
640 move 785 0
700 hold 157 100
850 hold 15 2
880 hold 15 2
910 hold 15 2
940 hold 15 2
980 hold space 2
1050 hold a 30
1110 hold d 30
1180 move 1178 0
1230 hold w 95
1360 hold s 95
1500 move -1178 0
1550 move -800 -600
1552 move 650 500
1560 hold mouse0 2
1570 move 150 0
1620 hold f11 2
1640 down 29
1642 hold h 2
1646 up 29
1660 hold left 20
1700 hold right 20
1720 down 29
1722 hold h 2
1726 up 29
1750 move -785 0
1800 hold w 150
2100 hold down 3
2120 hold 28 3
2180 hold 28 3
2230 hold s 90
2360 move 785 0
2420 hold 157 100
EOF
}
round_ticks=3000
first=200
round | awk -v first=$first -v end="$ticks" -v len=$round_ticks '
  { n++; at[n] = $1; $1 = ""; rest[n] = $0 }
  END { for (s = first; s < end; s += len) for (i = 1; i <= n; i++) if (s + at[i] < end) print s + at[i] rest[i] }' \
  >"$work/keys.txt"

# The environment of a repeatable headless run (tests/support/ProgramRun.h).
run_env=(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null RULVAN_FIXED_CLOCK=1
         RULVAN_EXIT_AFTER_FRAMES="$ticks" RULVAN_INPUT_SCRIPT="$work/keys.txt")
unset_env=()
for name in $(compgen -e); do
  [[ "$name" == SDL_* || "$name" == RULVAN_* || "$name" == ALSOFT_* ]] && unset_env+=(-u "$name")
done

# CPU seconds (user and system, every thread) of the process.
cpu_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $(((fields[11] + fields[12]) / $(getconf CLK_TCK)))
}

start=$(date +%s)
(cd "$work/game" && exec env "${unset_env[@]}" "${run_env[@]}" ./rulvan-game -DEBUG) >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
: >"$work/rss.tsv"
while kill -0 $pid 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  cpu=$(cpu_seconds $pid || true)
  [[ -n "$rss" && -n "$cpu" ]] && printf '%s\t%s\t%s\n' $(($(date +%s) - start)) "$cpu" "$rss" >>"$work/rss.tsv"
  sleep "$period"
done
status=0
wait $pid || status=$?
seconds=$(($(date +%s) - start))

debug="$work/game/debug.txt" errors="$work/game/errors.txt"
ran=$(grep -ao 'Bounded run: closing after [0-9]* frames and [0-9]* ticks' "$debug" | awk '{ print $8 }' || true)
ran=${ran:-0}
# The samples' ticks are estimated from the CPU time spent, which tracks
# the frames drawn more closely than the wall clock on a loaded machine.
awk -v ticks="$ran" -v flat_after=$flat_after -v seconds=$seconds -v status=$status '
  { t[NR] = $1; cpu[NR] = $2; rss[NR] = $3 }
  END {
    total = cpu[NR] > 0 ? cpu[NR] : 1
    for (i = 1; i <= NR; i++) tick[i] = ticks * cpu[i] / total
    for (i = 1; i <= NR && tick[i] < flat_after; i++) {}
    base = i; max = 0
    for (j = 1; j <= NR; j++) if (rss[j] > max) { max = rss[j]; at = tick[j] }
    printf "run: %d ticks in %d s (%.1f ticks a second), status %d\n", ticks, seconds, ticks / (seconds > 0 ? seconds : 1), status
    printf "VmRSS: largest %.1f MB (about tick %d), at the end %.1f MB\n", max / 1024, at, rss[NR] / 1024
    if (ticks < 2 * flat_after || base >= NR) { print "VmRSS after tick " flat_after ": run too short to judge"; exit 0 }
    n = 0; sx = sy = sxx = sxy = 0; late = 0
    for (j = base; j <= NR; j++) {
      n++; sx += tick[j]; sy += rss[j]; sxx += tick[j] * tick[j]; sxy += tick[j] * rss[j]
      if (rss[j] > late) late = rss[j]
    }
    slope = n > 1 && n * sxx - sx * sx > 0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
    printf "VmRSS: %.1f MB at about tick %d, largest after it %.1f MB (%+.1f%%), growth %+.2f MB per 100000 ticks\n",
           rss[base] / 1024, tick[base], late / 1024, 100 * (late - rss[base]) / rss[base], slope * 100000 / 1024
    if (late > 1.05 * rss[base]) { print "FAILED: resident memory grew more than 5% after tick " flat_after; exit 1 }
  }' "$work/rss.tsv" | tee "$work/report.txt" || status=1

lines=$(grep -c '' "$debug" || true)
printf 'debug.txt: %d bytes, %d lines\n' "$(stat -c %s "$debug")" "$lines" | tee -a "$work/report.txt"
if [[ -s "$errors" ]]; then
  echo "FAILED: errors.txt holds $(grep -c '' "$errors") lines; the most repeated:" | tee -a "$work/report.txt"
  cut -d: -f3- "$errors" | sort | uniq -c | sort -rn | head -5 | tee -a "$work/report.txt"
  status=1
else
  echo "errors.txt: none" | tee -a "$work/report.txt"
fi
if ((ran == 0)); then
  echo "FAILED: the run did not end by itself (see $work/stderr.txt)" | tee -a "$work/report.txt"
  status=1
elif ((lines > 400 + ran / 50)); then
  echo "FAILED: the debug log grew by more than a line in 50 ticks" | tee -a "$work/report.txt"
  status=1
fi
((status == 0)) || { echo "stderr:"; tail -30 "$work/stderr.txt"; }
verdict=passed
((status == 0)) || verdict=FAILED
echo "soak: $verdict ($work)"
exit $status
