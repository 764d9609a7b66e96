#!/usr/bin/env python3
"""The game saved as it is played, as a crash meets it.

  autosave.py EMBERVALE RESOURCES WORK
      A headless run opens the bed's close-up and takes the mask, then waits; over a second
      later it is killed with SIGKILL (no handler runs, nothing is saved on leaving). A second
      process on the same data folder must resume at the close-up with the mask.
      Then the same with --no-autosave: nothing may be written to the save while it plays, the
      kill loses the change, and a quit (SIGTERM) still saves it.

Exit 0 when everything held, 1 on a failure (with the reason).
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quit_saves import BED, BED_CLOSE_UP, SAVED, check_resumed, fail, fresh, read, write_script

# More than the autosave's second, with room for a loaded machine.
SAVE_TIME = 2.5


def start_playing(embervale, resources, work, data, extra):
    """Starts a run that takes the mask and then waits; returns it once the mask is taken."""
    script = write_script(work, "play.txt", [
        "wait 12", f"tap-hotspot {BED}", f"expect-pop {BED_CLOSE_UP}",
        "tap-prop Props_Mask", "expect-item Props_Mask 1", "state", "wait 100000"])
    game = subprocess.Popen([embervale, "--headless", "--script", script, "--data-dir", data,
                             "--resources", resources, "--log", os.path.join(work, "game.log")]
                            + extra, stdout=subprocess.PIPE, text=True)
    for line in game.stdout:
        if line.startswith("{"):
            return game
    game.wait()
    fail(f"the run ended before its wait (exit {game.returncode})")


def save_files(data):
    temp = os.path.join(data, "temp")
    return sorted(os.listdir(temp)) if os.path.isdir(temp) else []


def killed_after_a_change(embervale, resources, work):
    work = fresh(os.path.join(work, "autosave"))
    data = os.path.join(work, "data")
    game = start_playing(embervale, resources, work, data, [])
    time.sleep(SAVE_TIME)
    game.kill()
    game.wait(timeout=60)
    if SAVED in read(os.path.join(work, "game.log")):
        fail("the killed run saved on leaving: the test proves nothing")
    check_resumed(embervale, resources, data, work, with_mask=True)
    print("autosave: the change outlived a SIGKILL")


def off_until_quit(embervale, resources, work):
    work = fresh(os.path.join(work, "off"))
    data = os.path.join(work, "data")
    game = start_playing(embervale, resources, work, data, ["--no-autosave"])
    before = save_files(data)
    time.sleep(SAVE_TIME)
    if any(name.startswith(".journal") for name in save_files(data)):
        game.kill()
        fail(f"--no-autosave wrote the save while playing: {before} -> {save_files(data)}")
    game.kill()
    game.wait(timeout=60)
    # Nothing saved: the next process starts a new game (no close-up to resume).
    lost = subprocess.run([embervale, "--headless", "--quiet", "--script",
                           write_script(work, "lost.txt", ["wait 12", f"expect-pop {BED_CLOSE_UP}"]),
                           "--data-dir", data, "--resources", resources],
                          capture_output=True, text=True, timeout=120)
    if lost.returncode == 0:
        fail("--no-autosave: the change outlived a SIGKILL, so something saved it")
    game = start_playing(embervale, resources, work, fresh(data), ["--no-autosave"])
    game.send_signal(signal.SIGTERM)
    game.stdout.read()
    game.wait(timeout=60)
    check_resumed(embervale, resources, data, work, with_mask=True)
    print("autosave off: nothing written until the quit, which saved")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    embervale, resources, work = sys.argv[1], sys.argv[2], fresh(sys.argv[3])
    killed_after_a_change(embervale, resources, work)
    off_until_quit(embervale, resources, work)


if __name__ == "__main__":
    main()
