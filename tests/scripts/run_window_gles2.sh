#!/usr/bin/env bash
# The window host with --renderer gles2 under Xvfb (an SDL window with an OpenGL ES 2.0
# context on Mesa) plays into the ward and saves it; the picture must match the offscreen
# renderer's of the same moment within the gallery's tolerance (see CMakeLists.txt).
# Usage: run_window_gles2.sh EMBERVALE RESOURCES COMPARE_FRAMES WORK_DIR
set -euo pipefail
embervale=$1 resources=$2 compare=$3 work=$4
command -v Xvfb > /dev/null || { echo "no Xvfb: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work/window" "$work/offscreen"
cd "$work"
printf 'settle\nscreenshot ward.png\n' > ward.txt

xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> xvfb.log &
xvfb=$!
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "Xvfb did not start"; cat xvfb.log; exit 1; }

(cd window && DISPLAY=":$(cat ../display.txt)" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  timeout 120 "$embervale" --renderer gles2 --script ../ward.txt --no-record \
  --resources "$resources" --data-dir "$work/window-data")
(cd offscreen && SDL_AUDIODRIVER=dummy timeout 120 "$embervale" --headless --script ../ward.txt \
  --resources "$resources" --data-dir "$work/offscreen-data")
"$compare" window offscreen 2 0.3
