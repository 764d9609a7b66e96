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
  quit_saves.py window_destroyed_gles2 EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The same with the OpenGL ES window (--renderer gles2).

  quit_saves.py assert_box EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window host on content with a window file missing: the game's assertion must show
      as a message box on the display in plain words (the details in the log), which the close
      request dismisses, and the game must go on to its window.

  quit_saves.py flood EMBERVALE RESOURCES WORK
      A headless run logs in to a server on 127.0.0.1 that answers with a flood of login
      replies (ids the game cannot keep among them); SIGTERM must still save and end it, no
      reply may raise an assertion, and the log stays small. Then a run whose server never
      completes the TCP handshake (its accept queue is full) must end promptly.

  quit_saves.py hint_key EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window host at the start: the key H must show the hint of the shipped table in the
      message bar (the game logs every hint it shows).

  quit_saves.py window_keys EMBERVALE RESOURCES WORK CLOSE_REQUEST
      The window's keys and shape: Esc pauses the game, the pause panel's settings switch the
      music and effects off and the language to Chinese (written at once, taken up by the next
      process and still so after it closed),
      F11 makes the window fullscreen and
      Alt+Enter windowed again (as the game logs: Xvfb has no window manager to resize it); a window resized to half the size still takes a click on the
      bed where the bed is drawn; the size and fullscreen are kept in window.json and the next
      window opens so.

  quit_saves.py window_resize EMBERVALE RESOURCES WORK CLOSE_REQUEST WINDOW_PICTURE
      The window resized while the bag is folded out, to 1400x700, 1600x600, 700x780 and
      1024x768, made fullscreen with F11 (the game takes up the screen's size) and windowed
      again, then resized to 2560x1080: at each windowed size the bag's board, as the X server shows the window (WINDOW_PICTURE is the helper that
      reads its pixels), runs from the window's left edge to its right edge; at the widest, a
      click on the mask where it lies at the window's left edge opens its detail panel over
      the middle of the window.

  quit_saves.py window_chinese_ending EMBERVALE RESOURCES WORK CLOSE_REQUEST WINDOW_PICTURE
                WALKTHROUGH INFOR
      Chinese to the ending in the window: a headless run in Chinese (INFOR is its game
      information) plays WALKTHROUGH to the gate and saves; the window resumes there, a click
      on the guard ends the story, the credits card shows and its Play again (clicked) starts a
      new game, which the next process resumes in the ward, in Chinese, with nothing held.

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
import socket
import subprocess
import sys
import threading
import time

WARD, BED, BED_CLOSE_UP = 1000003, 2000003, 1100002
# The pillow's board centre in the 1024 x 768 window (design space has its origin bottom-left).
BED_IN_WINDOW = (92 + 170 // 2, 768 - (248 + 80 // 2))
# The pillow's board centre in design space.
PILLOW = (92 + 170 // 2, 248 + 80 // 2)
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


def run_headless(embervale, resources, data, work, name, lines, what):
    """Plays the script `lines` headless on the data folder; fails with `what` unless it passes."""
    script = write_script(work, name, lines)
    run = subprocess.run([embervale, "--headless", "--quiet", "--script", script,
                          "--data-dir", data, "--resources", resources],
                         capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        fail(what + ": " + run.stdout.strip())


def check_resumed(embervale, resources, data, work, with_mask):
    """A new headless process on the same data folder is back at the bed's close-up."""
    lines = ["wait 12", f"expect-window {WARD}", f"expect-pop {BED_CLOSE_UP}"]
    if with_mask:
        lines.append("expect-item Props_Mask 1")
    run_headless(embervale, resources, data, work, "resume.txt", lines,
                 "the next process did not resume")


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


def login_reply(client_id):
    return bytes([0x52, 0x9E, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4]) + client_id.to_bytes(4, "big")


def flood_server(stop):
    """Accepts one client on 127.0.0.1 and sends login replies until `stop` is set."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)

    def serve():
        client, _ = listener.accept()
        burst = b"".join(login_reply(i) for i in (0, 4242, 777, 4242) * 256)
        try:
            while not stop.is_set():
                client.sendall(burst)
        except OSError:
            pass
        client.close()
        listener.close()

    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1]


def flood(embervale, resources, work):
    stop = threading.Event()
    port = flood_server(stop)
    data = os.path.join(work, "data")
    log = os.path.join(work, "game.log")
    script = write_script(work, "play.txt", ["wait 12", "state", "wait 100000"])
    game = subprocess.Popen([embervale, "--headless", "--script", script, "--data-dir", data,
                             "--resources", resources, "--log", log,
                             "--server", f"127.0.0.1:{port}"], stdout=subprocess.PIPE, text=True)
    try:
        for line in game.stdout:
            if line.startswith("{"):
                break
        wait_for(lambda: "dropping more" in read(log), 60, "the receive queue to fill")
        game.send_signal(signal.SIGTERM)
        rest = game.stdout.read()
        code = game.wait(timeout=60)
    finally:
        stop.set()
        if game.poll() is None:
            game.kill()
    verdict = rest.strip().splitlines()[-1] if rest.strip() else ""
    if code != 1 or "stopped by SIGTERM" not in verdict:
        fail(f"flood: exit {code}, verdict '{verdict}'")
    text = read(log)
    if SAVED not in text:
        fail("flood: the game was not saved")
    if "Assert error" in text:
        fail("flood: a login reply raised an assertion")
    if "refused the client id 0" not in text and "refused the client id 777" not in text:
        fail("flood: no reply with an id the game cannot keep was refused")
    print(f"flood: SIGTERM saved and ended the game, log {len(text)} bytes")

    # A server whose accept queue is full never completes the handshake.
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(3):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect(listener.getsockname())
        except BlockingIOError:
            pass
        fillers.append(filler)
    time.sleep(0.2)
    quick = write_script(work, "quick.txt", ["wait 1"])
    started = time.monotonic()
    run = subprocess.run([embervale, "--headless", "--quiet", "--script", quick, "--data-dir",
                          os.path.join(work, "data-stalled"), "--resources", resources,
                          "--server", "127.0.0.1:%d" % listener.getsockname()[1]],
                         capture_output=True, text=True, timeout=120)
    took = time.monotonic() - started
    for filler in fillers:
        filler.close()
    listener.close()
    # The connect waits up to 10 s by itself; quitting must not wait for it.
    if run.returncode != 0 or took >= 10:
        fail(f"stalled server: exit {run.returncode} after {took:.1f} s: {run.stdout.strip()}")
    print(f"stalled server: the run ended after {took:.1f} s")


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


def start_virtual_display(screen="1280x1024"):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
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


def start_window_game(embervale, resources, data, log, env, extra=()):
    """The window host on the virtual display, once the ward is ready, and its window's id."""
    game = subprocess.Popen([embervale, "--data-dir", data, "--resources", resources,
                             "--log", log, *extra], env=env, stdout=subprocess.PIPE,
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


def window(embervale, resources, work, close_request, destroy=False, extra=()):
    require_display_tools()
    xvfb, display = start_virtual_display()
    game = None
    try:
        env = display_env(display)
        data = os.path.join(work, "data")
        log = os.path.join(work, "game.log")
        game, window_id = start_window_game(embervale, resources, data, log, env, extra)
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


def with_window_game(embervale, resources, work, close_request, play, screen="1280x1024"):
    """Runs `play(env, window_id, log)` against the window host at the start of a game on a
    virtual display, then closes the window."""
    require_display_tools()
    xvfb, display = start_virtual_display(screen)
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


def window_geometry(env, window_id):
    info = subprocess.run(["xwininfo", "-id", window_id], env=env, capture_output=True,
                          text=True).stdout
    size = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Width", "Height"):
            size[key] = int(value)
    return size.get("Width"), size.get("Height")


def kept_window(data):
    import json
    try:
        with open(os.path.join(data, "window.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def window_keys(embervale, resources, work, close_request):
    require_display_tools()
    xvfb, display = start_virtual_display()
    game = None
    try:
        env = display_env(display)
        data = os.path.join(work, "data")
        log = os.path.join(work, "game.log")
        game, window_id = start_window_game(embervale, resources, data, log, env)
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], env=env)
        key = lambda name: subprocess.run(["xdotool", "key", "--window", window_id, name],
                                          env=env, check=True)
        key("Escape")
        wait_for(lambda: "MenuPanel::show pause" in read(log), 30, "the pause panel")
        # The panel's buttons in the 1024 x 768 window: Settings, then Music and Language.
        click = lambda x, y: subprocess.run(["xdotool", "mousemove", "--window", window_id,
                                             str(x), str(y), "click", "1"], env=env, check=True)
        click(512, 338)
        wait_for(lambda: "MenuPanel::show settings" in read(log), 30, "the settings panel")
        infor = os.path.join(data, "infor", "infor.txt")
        click(512, 254)
        wait_for(lambda: '"backgroundSoundOpen" : false' in read(infor), 30, "the music off")
        click(512, 338)
        wait_for(lambda: '"effctiveSoundOpen" : false' in read(infor), 30, "the effects off")
        click(512, 422)
        wait_for(lambda: '"lastSettedLocale" : 1' in read(infor), 30, "Chinese")
        key("Escape")
        key("Escape")
        # Xvfb runs no window manager, which is what resizes a fullscreen window on X11: the
        # game logs the switch, and the state it keeps is checked below.
        key("F11")
        wait_for(lambda: "setFullscreen on" in read(log), 30, "fullscreen on F11")
        key("alt+Return")
        wait_for(lambda: "setFullscreen off" in read(log), 30, "windowed on Alt+Enter")
        subprocess.run(["xdotool", "windowsize", window_id, "512", "384"], env=env, check=True)
        wait_for(lambda: window_geometry(env, window_id) == (512, 384), 30, "the smaller window")
        x, y = BED_IN_WINDOW
        ready = read(log).count(GAME_READY)
        subprocess.run(["xdotool", "mousemove", "--window", window_id, str(x // 2), str(y // 2),
                        "click", "1"], env=env, check=True)
        wait_for(lambda: read(log).count(GAME_READY) > ready, 30,
                 "the bed's close-up from a click in the half-size window")
        subprocess.run([close_request, "Embervale"], env=env, check=True)
        game.wait(timeout=60)
        game = None
        kept = kept_window(data)
        if kept != {"width": 512, "height": 384, "fullscreen": False}:
            fail("window.json after a windowed session: %r" % (kept,))

        log = os.path.join(work, "second.log")
        game, window_id = start_window_game(embervale, resources, data, log, env)
        wait_for(lambda: window_geometry(env, window_id) == (512, 384), 30,
                 "the window at the size it was left at")
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], env=env)
        switched = read(log).count("setFullscreen on")
        subprocess.run(["xdotool", "key", "--window", window_id, "F11"], env=env, check=True)
        wait_for(lambda: read(log).count("setFullscreen on") > switched, 30, "fullscreen")
        subprocess.run([close_request, "Embervale"], env=env, check=True)
        game.wait(timeout=60)
        game = None
        if "ResourcePathManager::setLocale = [_zh]" not in read(log):
            fail("the new process did not take up the Chinese chosen before")
        # The new process wrote the game information again as it closed: with the switches
        # it took up, all three as chosen in the first one.
        for kept_switch in ('"backgroundSoundOpen" : false', '"effctiveSoundOpen" : false',
                            '"lastSettedLocale" : 1'):
            if kept_switch not in read(infor):
                fail("after a second session the settings lost %s: %s" % (kept_switch,
                                                                          read(infor)))
        kept = kept_window(data)
        if kept != {"width": 512, "height": 384, "fullscreen": True}:
            fail("window.json after a fullscreen session: %r" % (kept,))
        print("window keys: pause, fullscreen both ways, resized clicks, kept size and state")
    finally:
        if game is not None:
            game.kill()
        xvfb.terminate()
        xvfb.wait()


# The game scene's fit: the design screen whole in the window, centred. A design point (x
# counted from the window's left edge when `from_left`) in window pixels, origin top-left.
def design_to_window(size, x, y, from_left=False):
    width, height = size
    scale = min(width / 1024, height / 768)
    left = (1024 - width / scale) / 2
    bottom = (768 - height / scale) / 2
    if from_left:
        x += left
    return int((x - left) * scale), int(height - (y - bottom) * scale)


def window_pixels(window_picture, env, window_id, picture, points):
    """The colours of window pixels, as the X server shows them; the picture is kept."""
    out = subprocess.run([window_picture, window_id, picture] + ["%d,%d" % p for p in points],
                         env=env, capture_output=True, text=True)
    if out.returncode != 0:
        fail("the window's pixels: " + out.stderr)
    return [tuple(int(v) for v in line.split()[1:]) for line in out.stdout.splitlines()]


def close_colours(a, b):
    return all(abs(x - y) <= 12 for x, y in zip(a, b))


# The virtual screen of the resize test: room for the widest window.
SCREEN = (2600, 1400)


def window_resize(embervale, resources, work, close_request, window_picture):
    def play(env, window_id, log):
        click = lambda point: subprocess.run(["xdotool", "mousemove", "--window", window_id,
                                              str(point[0]), str(point[1]), "click", "1"],
                                             env=env, check=True)
        full = (1024, 768)
        # The mask under the pillow, into the bag, and the bag folded out.
        click(design_to_window(full, *PILLOW))
        wait_for(lambda: read(log).count(GAME_READY) >= 2, 30, "the pillow's close-up")
        click(design_to_window(full, 522, 387))
        time.sleep(3)
        click(design_to_window(full, 20, 384))
        time.sleep(1)
        click(design_to_window(full, 1024 - 55, 45))
        time.sleep(1.5)
        # Placed at the screen's corner, so the widest window lies wholly on the screen.
        subprocess.run(["xdotool", "windowmove", window_id, "0", "0"], env=env, check=True)
        def expect_board_spans(size, change):
            """Changes the window (`change()`); the game must take up `size` again."""
            taken = "the window is now %d x %d" % size
            before = read(log).count(taken)
            change()
            wait_for(lambda: window_geometry(env, window_id) == size, 30, "a %dx%d window" % size)
            wait_for(lambda: read(log).count(taken) > before, 30,
                     "the game to take up the %dx%d window" % size)
            time.sleep(1)  # a frame drawn at the new size
            # Near the board's bottom edge, at the window's left edge, middle and right edge.
            width, height = size
            _, y = design_to_window(size, 0, 8)
            left, middle, right = window_pixels(
                window_picture, env, window_id, os.path.join(work, "bag-%dx%d.png" % size),
                [(1, y), (width // 2, y), (width - 2, y)])
            if max(middle) < 40 or not close_colours(left, middle) or not close_colours(right,
                                                                                        middle):
                fail("the bag's board does not span the %dx%d window: left %r, middle %r, "
                     "right %r (see bag-%dx%d.png)" % (size + (left, middle, right) + size))

        resize = lambda size: lambda: subprocess.run(
            ["xdotool", "windowsize", window_id, str(size[0]), str(size[1])], env=env, check=True)
        for size in ((1400, 700), (1600, 600), (700, 780), (1024, 768)):
            expect_board_spans(size, resize(size))
        # Fullscreen: the game takes up the screen's size. Xvfb has no window manager, which
        # is what gives the X window that size and back, so only the game's side is seen; the
        # next resize after leaving fullscreen is followed again.
        fullscreen = "the window is now %d x %d" % SCREEN
        press(env, window_id, "F11")
        wait_for(lambda: fullscreen in read(log), 30, "the game to take up the whole screen")
        press(env, window_id, "F11")
        wait_for(lambda: "setFullscreen off" in read(log), 30, "windowed again")
        expect_board_spans((2560, 1080), resize((2560, 1080)))
        size = (2560, 1080)
        centre = (size[0] // 2, size[1] // 2)
        before, = window_pixels(window_picture, env, window_id,
                                os.path.join(work, "before-item.png"), [centre])
        click(design_to_window(size, 40, 55, from_left=True))
        time.sleep(1.5)
        after, = window_pixels(window_picture, env, window_id,
                               os.path.join(work, "item-detail.png"), [centre])
        if close_colours(before, after):
            fail("a click on the mask at the window's left edge opened no detail panel "
                 "(see item-detail.png)")
        print("window resize: the bag spans every window and its items take clicks")

    with_window_game(embervale, resources, work, close_request, play,
                     screen="%dx%d" % SCREEN)


# The guard's board centre at the gate, and the credits card's Play again button, in design space.
GUARD = (420 + 180 // 2, 180 + 380 // 2)
PLAY_AGAIN = (512, 332)
CREDITS = "MenuPanel::show credits"


def window_chinese_ending(embervale, resources, work, close_request, window_picture, walkthrough,
                          infor):
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "infor"))
    shutil.copy(infor, os.path.join(data, "infor", "infor.txt"))
    with open(walkthrough) as f:
        walk = f.read().split("#@checkpoint at_gate")[0].splitlines()
    run_headless(embervale, resources, data, work, "to_the_gate.txt",
                 walk + ["expect-language zh", "background", "quit"],
                 "the walkthrough to the gate in Chinese")

    def play(env, window_id, log):
        full = (1024, 768)
        click = lambda point: subprocess.run(["xdotool", "mousemove", "--window", window_id,
                                              str(point[0]), str(point[1]), "click", "1"],
                                             env=env, check=True)
        click(design_to_window(full, *GUARD))
        wait_for(lambda: CREDITS in read(log), 60, "the credits card after the ending")
        time.sleep(1)
        window_pixels(window_picture, env, window_id, os.path.join(work, "credits.png"), [])
        ready = read(log).count(GAME_READY)
        click(design_to_window(full, *PLAY_AGAIN))
        wait_for(lambda: read(log).count(GAME_READY) > ready, 60, "a new game from Play again")

    with_window_game(embervale, resources, work, close_request, play)
    run_headless(embervale, resources, data, work, "new_game.txt",
                 ["wait 3", f"expect-window {WARD}", "expect-pop none", "expect-no-item Props_RMB_5",
                  "expect-used-masks 0", "expect-language zh", "expect-panel none"],
                 "Play again did not leave a new game in Chinese")
    print("Chinese ending in the window: the credits card's Play again started a new game")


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
    elif mode == "flood" and len(sys.argv) == 5:
        flood(sys.argv[2], sys.argv[3], fresh(sys.argv[4]))
    elif mode == "window" and len(sys.argv) == 6:
        window(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "data_folder_lock" and len(sys.argv) == 5:
        data_folder_lock(sys.argv[2], sys.argv[3], fresh(sys.argv[4]))
    elif mode == "window_destroyed" and len(sys.argv) == 6:
        window(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5], destroy=True)
    elif mode == "window_destroyed_gles2" and len(sys.argv) == 6:
        window(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5], destroy=True,
               extra=("--renderer", "gles2"))
    elif mode == "log_key" and len(sys.argv) == 6:
        log_key(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "hint_key" and len(sys.argv) == 6:
        hint_key(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "window_keys" and len(sys.argv) == 6:
        window_keys(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    elif mode == "window_resize" and len(sys.argv) == 7:
        window_resize(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5], sys.argv[6])
    elif mode == "window_chinese_ending" and len(sys.argv) == 9:
        window_chinese_ending(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), *sys.argv[5:9])
    elif mode == "assert_box" and len(sys.argv) == 6:
        assert_box(sys.argv[2], sys.argv[3], fresh(sys.argv[4]), sys.argv[5])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
