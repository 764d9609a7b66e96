#!/usr/bin/env bash
# The window host under Xvfb watching a copy of the content sources (--watch): the pillow's
# mask is taken with real clicks (xdotool), the pillow's words are edited in the sources as an
# author would, and a moment later the game says the new words in the window, with the mask
# still in the bag. The screen is read from Xvfb's frame buffer file: the message bar showing
# the pillow's words is the same twice before the edit and different after it.
# Usage: run_window_live_reload.sh EMBERVALE SOURCES RESOURCES WORK_DIR
set -euo pipefail
embervale=$1 sources=$2 resources=$3 work=$4
for tool in Xvfb xdotool od dd cmp; do
  command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/fb"
cp -r "$sources" "$work/sources"
cp -r "$resources" "$work/content"
cd "$work"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$work/fb" -nolisten tcp 3> display.txt \
  2> xvfb.log &
pids+=($!)
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=":$(cat display.txt)"

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$embervale" --size 1024x768 --resources "$work/content" \
  --watch "$work/sources" --data-dir "$work/data" > window.log 2>&1 &
game=$!
pids+=($game)
window=$(timeout 20 xdotool search --sync --name '^Embervale$' | head -n 1)

# A design point to the window's pixels (the window is the design size).
click() {
  xdotool mousemove --window "$window" "$1" $((768 - $2)) click 1
  sleep "${3:-1}"
}
# The screen rows of the window's message bar, as Xvfb holds them (32 bits a pixel).
bar() {
  local screen=fb/Xvfb_screen0 header colours top
  read -r header < <(od -An -tu4 --endian=big -N4 "$screen")
  read -r colours < <(od -An -tu4 --endian=big -j76 -N4 "$screen")
  top=$(xdotool getwindowgeometry "$window" | awk '/Position/ { split($2, p, ","); print p[2] }')
  dd if="$screen" of="$1" iflag=skip_bytes,count_bytes bs=64K \
    skip=$((header + colours * 12 + (top + 12) * 5120)) count=$((60 * 5120)) 2> /dev/null
}

# Taps the pillow and waits until the bar shows something new and holds it (two looks 0.15 s
# apart agree), into FILE; fails after 5 s. The line stays at least 1.5 s.
pillow_words() {
  bar tapped-from.raw
  click 177 288 0
  for _ in $(seq 33); do
    sleep 0.15
    bar look.raw
    if ! cmp -s look.raw tapped-from.raw && [ -f last.raw ] && cmp -s look.raw last.raw; then
      mv look.raw "$1"
      rm -f last.raw
      return
    fi
    mv look.raw last.raw
  done
  echo "the bar did not change after a tap on the pillow"
  exit 1
}

sleep 14                  # the loading screen, then the ward
click 177 288             # the pillow: its close-up opens
click 522 381 2           # the mask under it, into the bag
click 20 384 8            # beside the close-up: it closes; the bar's lines pass
pillow_words before-1.raw # the pillow's words
click 20 384 8
pillow_words before-2.raw
click 20 384 8
cmp -s before-1.raw before-2.raw || { echo "the bar differs between two taps on the pillow"; exit 1; }

sed -i 's/You lift the pillow\.\.\./Under the pillow, the secret stash!/' sources/config/window_start.txt
for _ in $(seq 100); do
  grep -q 'Live reload : reloaded config/window_start.txt' window.log && break
  sleep 0.1
done
grep -q 'Live reload : reloaded config/window_start.txt' window.log ||
  { echo "the edit was not reloaded:"; cat window.log; exit 1; }
sleep 1
pillow_words after.raw
! cmp -s before-1.raw after.raw || { echo "the bar shows the old words after the edit"; exit 1; }

kill -TERM "$game"
wait "$game" || { echo "the window host ended with $?"; cat window.log; exit 1; }
recordings=(data/recordings/session-*.txt)
for part in '^expect-item Props_Mask 1' '^expect-pop 1100002' '^expect-window 1000003'; do
  grep -Eq "$part" "${recordings[0]}" ||
    { echo "no '$part' at the end of the session:"; cat "${recordings[0]}"; exit 1; }
done
echo "the edited words showed in the window with the game kept"
