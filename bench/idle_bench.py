#!/usr/bin/env python3
"""The window host standing still: the game in a real window on a virtual display (Xvfb, as the
desktop tests start it), left alone in the ward once it is ready, and the processor time it
uses over the next seconds, read from /proc/PID/stat (user and system time of every thread).

Usage: idle_bench.py EMBERVALE RESOURCES [SECONDS]
Prints "idle: C s CPU over S s standing still, P % of a core"; exit 77 without Xvfb."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

GAME_READY = "GameLogic::onGameWindowReady"
SETTLE_SECONDS = 2.0  # after the ward is ready: the last fades and loads end


def start_virtual_display():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        sys.exit("idle_bench: Xvfb did not start")
    return xvfb, ":" + number


def cpu_seconds(pid):
    """User plus system time of the process, all its threads, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of stat (utime, stime), counted after the command's closing bracket.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    embervale, resources = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    if not shutil.which("Xvfb"):
        print("idle_bench: skipped, no Xvfb")
        return 77
    xvfb, display = start_virtual_display()
    work = tempfile.mkdtemp(prefix="embervale-idle-")
    game = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        log = os.path.join(work, "game.log")
        game = subprocess.Popen([embervale, "--data-dir", os.path.join(work, "data"),
                                 "--resources", resources, "--log", log, "--no-record"],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 90
        while GAME_READY not in read(log):
            if game.poll() is not None or time.monotonic() > deadline:
                sys.exit("idle_bench: the window host did not reach the ward")
            time.sleep(0.1)
        time.sleep(SETTLE_SECONDS)
        before, start = cpu_seconds(game.pid), time.monotonic()
        time.sleep(seconds)
        used, wall = cpu_seconds(game.pid) - before, time.monotonic() - start
        print(f"idle: {used:.3f} s CPU over {wall:.1f} s standing still, "
              f"{100.0 * used / wall:.2f} % of a core")
        return 0
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
