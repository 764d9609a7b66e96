#!/usr/bin/env python3
"""The desktop game as a player meets it: closing keeps the progress and the next process
resumes it; the game's assertions show as message boxes.

  quit_saves.py signals EMBERVALE RESOURCES WORK
      A headless run that waits is sent SIGTERM (then, in a second round, SIGINT) after it
      opened the bed's close-up and took the mask; a second process must resume there.
  quit_saves.py window EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The game plays in a real window on a virtual display (Xvfb): the bed is clicked with
      xdotool, then the window gets the window manager's close request (CLOSE_REQUEST is the
      helper that sends it); the process must exit 0 and a second process resume the close-up.
  quit_saves.py window_destroyed EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The same, but the window is destroyed from outside (`xdotool windowclose`) instead of
      asked to close: that too is a quit that saves and exits 0.

  quit_saves.py assert_box EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window host on content with a window file missing: the game's assertion must show
      as a message box on the display in plain words (the details in the log), which the close
      request dismisses, and the game must go on to its window.

  quit_saves.py hint_key EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window host at the start: the key H must show the hint of the shipped table in the
      message bar (the game logs every hint it shows).

  quit_saves.py data_folder_lock EMBERVALE RESOURCES WORK
      One game per data folder: while a headless game waits on a folder, a second start on it
      exits 2 naming the first one's process id, and --check-content and --help still run; after
      the first is killed with SIGKILL, its stale lock is taken over by the next start.

  quit_saves.py log_key EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window host at the start: the bed is clicked (its line is said), the key L opens the
      message log with that line, and a click on the log closes it.

Exit 0 when everything held, 1 on a failure (with the reason), 77 when a tool is missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

WARD, BED, BED_CLOSE_UP = 1000003, 2000003, 1100002
# The bed's board centre in the 1024 x 768 window (design space has its origin bottom-left).
BED_IN_WINDOW = (80 + 170 // 2, 768 - (350 + 80 // 2))
GAME_READY = "GameLogic::onGameWindowReady"
SAVED = "GameRecover::dumpRecoverFile --> end .... [Success]"
# The player sees an assertion as a plain sentence; its details go to the log and the report.
PLAIN_BOX = "Embervale: something went wrong"


def fail(reason):
    print("FAILED: " + reason)
    sys.exit(1)


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write_script(work, name, lines):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def check_resumed(embervale, resources, data, work, with_mask):
    """A new headless process on the same data folder is back at the bed's close-up."""
    lines = ["wait 12", f"expect-window {WARD}", f"expect-pop {BED_CLOSE_UP}"]
    if with_mask:
        lines.append("expect-item Props_Mask 1")
    script = write_script(work, "resume.txt", lines)
    run = subprocess.run([embervale, "--headless", "--quiet", "--script", script,
                          "--data-dir", data, "--resources", resources],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail("the next process did not resume: " + run.stdout.strip())


def signals(embervale, resources, work):
    for sig in (signal.SIGTERM, signal.SIGINT):
        round_dir = fresh(os.path.join(work, sig.name))
        data = os.path.join(round_dir, "data")
        log = os.path.join(round_dir, "game.log")
        script = write_script(round_dir, "play.txt", [
            "wait 12", f"tap-hotspot {BED}", f"expect-pop {BED_CLOSE_UP}",
            "tap-prop Props_Mask", "expect-item Props_Mask 1", "state", "wait 100000"])
        game = subprocess.Popen([embervale, "--headless", "--script", script, "--data-dir", data,
                                 "--resources", resources, "--log", log],
                                stdout=subprocess.PIPE, text=True)
        # The `state` line says the mask is taken and the long wait has begun.
        for line in game.stdout:
            if line.startswith("{"):
                break
        else:
            game.wait()
            fail(f"the run ended before its wait (exit {game.returncode})")
        game.send_signal(sig)
        rest = game.stdout.read()
        code = game.wait(timeout=60)
        verdict = rest.strip().splitlines()[-1] if rest.strip() else ""
        # The script was cut short, so it did not pass; the game saved all the same.
        if code != 1 or f"stopped by {sig.name}" not in verdict:
            fail(f"{sig.name}: exit {code}, verdict '{verdict}'")
        if SAVED not in read(log):
            fail(f"{sig.name}: the game was not saved")
        check_resumed(embervale, resources, data, round_dir, with_mask=True)
        print(f"{sig.name}: saved and resumed")


def data_folder_lock(embervale, resources, work):
    data = os.path.join(work, "data")
    waiting = write_script(work, "wait.txt", ["wait 12", "state", "wait 100000"])
    short = write_script(work, "short.txt", ["wait 12", f"expect-window {WARD}"])
    base = [embervale, "--headless", "--quiet", "--data-dir", data, "--resources", resources]
    first = subprocess.Popen(base + ["--script", waiting], stdout=subprocess.PIPE, text=True)
    try:
        for line in first.stdout:
            if line.startswith("{"):
                break
        else:
            fail(f"the first game ended before its wait (exit {first.wait()})")
        second = subprocess.run(base + ["--script", short], capture_output=True, text=True,
                                timeout=120)
        if second.returncode != 2 or f"process {first.pid}" not in second.stderr:
            fail(f"a second game on the folder: exit {second.returncode}, '{second.stderr}'")
        for tool in (["--check-content", "--resources", resources], ["--help"]):
            run = subprocess.run([embervale, "--data-dir", data] + tool, capture_output=True,
                                 text=True, timeout=120)
            if run.returncode != 0:
                fail(f"{tool[0]} needs no lock but ended with {run.returncode}: {run.stderr}")
        first.kill()
        first.wait(timeout=60)
        with open(os.path.join(data, "embervale.lock")) as f:
            if f.read().strip() != str(first.pid):
                fail("the lock file does not name the game that held it")
        after = subprocess.run(base + ["--script", short], capture_output=True, text=True,
                               timeout=120)
        if after.returncode != 0:
            fail(f"the stale lock was not taken over: exit {after.returncode}, {after.stderr}")
        print(f"data folder lock: refused while {first.pid} played, taken over after its kill")
    finally:
        if first.poll() is None:
            first.kill()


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
        fail("Xvfb did not start")
    return xvfb, ":" + number


def require_display_tools():
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if not shutil.which(tool):
            print(f"skipped: no {tool}")
            sys.exit(77)


def window_titled(env, title):
    """Whether a top-level window has that title (xdotool's search skips SDL's message boxes,
    which carry no window class)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True,
                          text=True)
    return ('"%s"' % title) in tree.stdout


def display_env(display):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    return env


def start_window_game(embervale, resources, data, log, env):
    """The window host on the virtual display, once the ward is ready, and its window's id."""
    game = subprocess.Popen([embervale, "--data-dir", data, "--resources", resources,
                             "--log", log], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    wait_for(lambda: GAME_READY in read(log) or game.poll() is not None, 90, "the ward")
    if game.poll() is not None:
        fail("the window host ended: " + game.stdout.read())
    ids = subprocess.run(["xdotool", "search", "--name", "^Embervale$"], env=env,
                         capture_output=True, text=True).stdout.split()
    if not ids:
        game.kill()
        fail("no window titled Embervale")
    return game, ids[0]


def assert_box(embervale, resources, work, close_request):
    """Every assertion of a broken content set shows as a box; closing each lets the game on."""
    require_display_tools()
    broken = os.path.join(work, "resources")
    shutil.copytree(resources, broken)
    os.remove(os.path.join(broken, "config", "pop_Baoi.txt"))
    xvfb, display = start_virtual_display()
    game = None
    try:
        env = display_env(display)
        log = os.path.join(work, "game.log")
        game = subprocess.Popen([embervale, "--data-dir", os.path.join(work, "data"),
                                 "--resources", broken, "--log", log], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        boxes = 0
        deadline = time.monotonic() + 90
        while GAME_READY not in read(log) and time.monotonic() < deadline:
            if game.poll() is not None:
                fail("the window host ended: " + game.stdout.read())
            if window_titled(env, PLAIN_BOX):
                boxes += 1
                subprocess.run([close_request, PLAIN_BOX], env=env, check=True)
                wait_for(lambda: not window_titled(env, PLAIN_BOX), 10, "the box to close")
            time.sleep(0.1)
        shown = read(log).count("MessageBox [Assert error]")
        if boxes == 0 or boxes != shown:
            fail(f"{shown} assertions were raised, {boxes} boxes seen on the display")
        if "can not show a message box" in read(log):
            fail("a message box could not be shown: " + read(log))
        if GAME_READY not in read(log):
            fail("the game did not go on after the boxes")
        subprocess.run([close_request, "Embervale"], env=env, check=True)
        game.wait(timeout=60)
        game = None
        print(f"assertions: {boxes} boxes shown and closed")
    finally:
        if game is not None:
            game.kill()
        xvfb.terminate()
        xvfb.wait()


def window(embervale, resources, work, close_request, destroy=False):
    require_display_tools()
    xvfb, display = start_virtual_display()
    game = None
    try:
        env = display_env(display)
        data = os.path.join(work, "data")
        log = os.path.join(work, "game.log")
        game, window_id = start_window_game(embervale, resources, data, log, env)
        x, y = BED_IN_WINDOW
        subprocess.run(["xdotool", "mousemove", "--window", window_id, str(x), str(y), "click",
                        "1"], env=env, check=True)
        wait_for(lambda: read(log).count(GAME_READY) >= 2, 30, "the bed's close-up")
        if destroy:
            subprocess.run(["xdotool", "windowclose", window_id], env=env, check=True)
        else:
            subprocess.run([close_request, "Embervale"], env=env, check=True)
        code = game.wait(timeout=60)
        output = game.stdout.read()
        game = None
        how = "destroying" if destroy else "closing"
        if code != 0:
            fail(f"{how} the window ended with {code}: {output}")
        if SAVED not in read(log):
            fail(f"{how} the window did not save the game")
        check_resumed(embervale, resources, data, work, with_mask=False)
        print(f"window {how}: saved and resumed")
    finally:
        if game is not None:
            game.kill()
        xvfb.terminate()
        xvfb.wait()


def with_window_game(embervale, resources, work, close_request, play):
    """Runs `play(env, window_id, log)` against the window host at the start of a game on a
    virtual display, then closes the window."""
    require_display_tools()
    xvfb, display = start_virtual_display()
    game = None
    try:
        env = display_env(display)
        log = os.path.join(work, "game.log")
        game, window_id = start_window_game(embervale, resources, os.path.join(work, "data"), log,
                                            env)
        play(env, window_id, log)
        subprocess.run([close_request, "Embervale"], env=env, check=True)
        game.wait(timeout=60)
        game = None
    finally:
        if game is not None:
            game.kill()
        xvfb.terminate()
        xvfb.wait()


def press(env, window_id, key):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], env=env)
    subprocess.run(["xdotool", "key", "--window", window_id, key], env=env, check=True)


def hint_key(embervale, resources, work, close_request):
    def play(env, window_id, log):
        press(env, window_id, "h")
        wait_for(lambda: "Hint: " in read(log), 30, "a hint in the message bar")
        shown = [line for line in read(log).splitlines() if "Hint: " in line][0]
        if "No hint" in shown:
            fail("the start of the game got no hint from the shipped table: " + shown)
        print("hint key: " + shown)

    with_window_game(embervale, resources, work, close_request, play)


def log_key(embervale, resources, work, close_request):
    def play(env, window_id, log):
        x, y = BED_IN_WINDOW
        subprocess.run(["xdotool", "mousemove", "--window", window_id, str(x), str(y), "click",
                        "1"], env=env, check=True)
        wait_for(lambda: read(log).count(GAME_READY) >= 2, 30, "the bed's close-up")
        press(env, window_id, "l")
        wait_for(lambda: "the message log shows" in read(log), 30, "the message log")
        shown = [line for line in read(log).splitlines() if "the message log shows" in line][0]
        if "shows 0 lines" in shown:
            fail("the log shows no line after the bed's: " + shown)
        subprocess.run(["xdotool", "mousemove", "--window", window_id, "512", "384", "click",
                        "1"], env=env, check=True)
        wait_for(lambda: "the message log is closed" in read(log), 30, "the log to close")
        print("log key: " + shown.strip())

    with_window_game(embervale, resources, work, close_request, play)

def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "signals" and len(sys.argv) == 5:
        signals(sys.argv[2], sys.argv[3], fresh(sys.argv[4]))
    elif mode == "window" and len(sys.argv) == 6:
        window(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "data_folder_lock" and len(sys.argv) == 5:
        data_folder_lock(sys.argv[2], sys.argv[3], fresh(sys.argv[4]))
    elif mode == "window_destroyed" and len(sys.argv) == 6:
        window(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5], destroy=True)
    elif mode == "log_key" and len(sys.argv) == 6:
        log_key(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "hint_key" and len(sys.argv) == 6:
        hint_key(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "assert_box" and len(sys.argv) == 6:
        assert_box(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
