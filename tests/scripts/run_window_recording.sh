#!/usr/bin/env bash
# The window host under Xvfb, played with real mouse clicks and a drag (xdotool), recorded as
# it always is (into the data folder's recordings/), then replayed headless at another window
# size: the replay must pass, so the state at the end of the window session (the recording's
# expectations) is reached again. Then a session that crashes (SIGSEGV) writes a report that
# --replay-report replays, and a session with --no-record leaves no recording.
# Usage: run_window_recording.sh EMBERVALE RESOURCES WORK_DIR
set -euo pipefail
embervale=$1 resources=$2 work=$3
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
cd "$work"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done; }
trap cleanup EXIT

# Xvfb picks a free display and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> xvfb.log &
pids+=($!)
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=":$(cat display.txt)"

# Wider than 4:3, so the bar keeps to the window's edges and the replay size differs.
width=1000 height=600
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$embervale" --size ${width}x${height} \
  --resources "$resources" --data-dir "$work/data" > window.log 2>&1 &
game=$!
pids+=($game)
window=$(timeout 20 xdotool search --sync --name '^Embervale$' | head -n 1)

# A design point (x may be left+N or right-N) to the window's pixels, as the game scene maps
# it: scaled to the height, centred.
to_window() {
  awk -v x="$1" -v y="$2" -v w=$width -v h=$height 'BEGIN {
    s = h / 768; px = (1024 - w) / -2 * s; py = (768 - h) / -2 * s
    left = -(px + w / 2 - w / 2 * s) / s; right = left + w / s
    if (x ~ /^left/) x = left + substr(x, 5); else if (x ~ /^right/) x = right + substr(x, 6)
    wx = px + w / 2 + (x - w / 2) * s; wy = py + h / 2 + (y - h / 2) * s
    printf "%d %d\n", wx + 0.5, h - wy + 0.5 }'
}
click() {
  xdotool mousemove --window "$window" $(to_window "$1" "$2") click 1
  sleep "${3:-1}"
}

sleep 14                 # the loading screen, then the ward
click 177 288            # the pillow: its close-up opens
click 522 381 3          # the mask under it, into the bar
click 20 384             # beside the close-up: it closes
click right-55 45 2      # the bar's package button: the bar folds out
# Drag the mask from the bar onto the room, in steps, as a hand would.
xdotool mousemove --window "$window" $(to_window left+40 60) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  sleep 0.05
  xdotool mousemove --window "$window" $(to_window $((40 + step * 50)) $((60 + step * 35)))
done
xdotool mouseup 1
sleep 2
kill -TERM "$game"       # a close request: the session ends and its recording with it
wait "$game" || { echo "the window host ended with $?"; cat window.log; exit 1; }

recordings=("$work"/data/recordings/session-*.txt)
[ ${#recordings[@]} -eq 1 ] && [ -f "${recordings[0]}" ] ||
  { echo "expected one recording in data/recordings, found: ${recordings[*]}"; exit 1; }
cp "${recordings[0]}" recording.txt
recording=$(cat recording.txt)
for part in '^down ' '^move ' '^up ' '^down right-' '^expect-pop none' \
    '^expect-item Props_Mask 1' "^# window ${width}x${height}"; do
  grep -Eq "$part" recording.txt || { echo "no '$part' in the recording:"; echo "$recording"; exit 1; }
done

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$embervale" --headless --size 1024x768 \
  --script recording.txt --resources "$resources" --data-dir "$work/replay-data" \
  > replay.log 2>&1 || { echo "the headless replay failed:"; grep -E 'recording.txt:' replay.log; echo "$recording"; exit 1; }
echo "replayed to the same state"

# Starts the window host on its own data folder; sets `game` and `window`.
start_window() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$embervale" --size ${width}x${height} \
    --resources "$resources" --data-dir "$work/$1" "${@:2}" > "$work/$1.log" 2>&1 &
  game=$!
  pids+=($game)
  window=$(timeout 20 xdotool search --sync --name '^Embervale$' | head -n 1)
}

# A crash: the process still dies of the signal, and the report holds the touches so far.
start_window crash-data
sleep 3
click 512 384 1
kill -SEGV "$game"
status=0
wait "$game" || status=$?
# 139 for SIGSEGV; a sanitizer taking the signal after the report may end with its own abort.
[ "$status" -gt 128 ] || { echo "the crashed session ended with $status, not by a signal"; exit 1; }
reports=("$work"/crash-data/reports/*)
[ ${#reports[@]} -eq 1 ] && [ -d "${reports[0]}" ] || { echo "no crash report: ${reports[*]}"; exit 1; }
grep -qx 'signal: 11 (SIGSEGV)' "${reports[0]}/failure.txt" || { cat "${reports[0]}/failure.txt"; exit 1; }
grep -q '^up 512 384$' "${reports[0]}/recording.txt" || { cat "${reports[0]}/recording.txt"; exit 1; }
replay=0
"$embervale" --replay-report "${reports[0]}" --resources "$resources" > crash-replay.log 2>&1 ||
  replay=$?
# Nothing crashes where the report's touches lead, so the replay says so.
[ "$replay" -eq 0 ] && grep -q 'the failure did not recur' crash-replay.log ||
  { echo "the crash report's replay ended with $replay:"; cat crash-replay.log; exit 1; }
echo "the crash was reported and replayed"

# --no-record: the session plays and leaves nothing in recordings/.
start_window quiet-data --no-record
sleep 2
kill -TERM "$game"
wait "$game" || { echo "the unrecorded session ended with $?"; exit 1; }
[ ! -e "$work/quiet-data/recordings" ] || { echo "--no-record recorded:"; ls "$work/quiet-data/recordings"; exit 1; }
echo "--no-record left no recording"
