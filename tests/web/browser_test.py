#!/usr/bin/python3
"""The browser build played in a real browser: headless Chromium held as a portrait phone with
touch, driven over its DevTools protocol. It loads the page from a local server (on a throttled,
phone-like connection, to see the loading bar), waits for the home screen, taps Play with a
finger, holds and lifts the finger through a match, and takes pictures of the loading bar, the
home screen and the match, each checked to be drawn. It then reloads the page and checks that the
save record came back from the page's storage. The animation frames' intervals over the match are
written to <build>/shots/frames.json.

    tests/web/browser_test.py <web build folder>

The game is a real-time program in a real browser, so this test waits on the page's own signs
(log lines, the frame counter, the storage's copy counter) with deadlines, never for a fixed
time, except where a person would hold a finger down.
"""
import base64
import json
import math
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

WIDTH, HEIGHT = 412, 915  # a common phone, portrait, in CSS pixels
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Failed(Exception):
    pass


class Page:
    """One tab over the DevTools protocol: commands, and the console lines the page printed."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failed(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            self.console.append(text)
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            what = details.get("exception", {}).get("description") or details.get("text", "")
            self.console.append("EXCEPTION " + what[:1500])

    def pump(self, seconds):
        """Reads events for up to `seconds`."""
        self.ws.settimeout(seconds)
        try:
            self._event(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(60)

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failed(f"{expression[:60]}...: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, what, check, deadline_seconds):
        end = time.monotonic() + deadline_seconds
        while time.monotonic() < end:
            value = check()
            if value:
                return value
            self.pump(0.1)
        tail = "\n  ".join(self.console[-25:])
        raise Failed(f"no {what} within {deadline_seconds} s; the page's last lines:\n  {tail}")

    def logged(self, text, start=0):
        return any(text in line for line in self.console[start:])

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 8, "radiusY": 8, "force": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.pump(0.08)
        self.touch("touchEnd")

    def shot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path


def check_drawn(path, at_least):
    seen, width, height = png.colours(path)
    if len(seen) < at_least:
        raise Failed(f"{path}: {len(seen)} colours, looks blank (wanted at least {at_least})")
    return len(seen), width, height


def save_record(page):
    """The preferences database as the page holds it, read here with SQLite."""
    b64 = page.eval("""(() => {
        const bytes = FS.readFile('/data/prefs.sqlite');
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
    })()""")
    with tempfile.NamedTemporaryFile(suffix=".sqlite") as f:
        f.write(base64.b64decode(b64))
        f.flush()
        db = sqlite3.connect(f.name)
        values = dict(db.execute("SELECT key, value FROM prefs"))
        db.close()
    return values


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    if not os.path.exists(os.path.join(build, "index.html")):
        raise Failed(f"no page in {build}: run make web")
    shots = os.path.join(build, "shots")
    os.makedirs(shots, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="pocket-web-")
    web_port, devtools_port = free_port(), free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(web_port),
                               "--directory", build], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browser = subprocess.Popen([CHROMIUM, "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
                                "--enable-unsafe-swiftshader", "--hide-scrollbars", "--mute-audio",
                                "--autoplay-policy=no-user-gesture-required", f"--window-size={WIDTH},{HEIGHT}",
                                f"--remote-debugging-port={devtools_port}", "--remote-allow-origins=*",
                                f"--user-data-dir={profile}", "about:blank"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        run(build, shots, web_port, devtools_port)
    finally:
        browser.terminate()
        server.terminate()
        browser.wait(timeout=30)
        server.wait(timeout=30)
        shutil.rmtree(profile, ignore_errors=True)


def devtools_page(port):
    end = time.monotonic() + 30
    while True:
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
                targets = [t for t in json.load(r) if t.get("type") == "page"]
            if targets:
                return Page(targets[0]["webSocketDebuggerUrl"])
        except OSError:
            pass
        if time.monotonic() > end:
            raise Failed("Chromium's DevTools did not answer")
        time.sleep(0.2)


# Where the match's finger goes, as a fraction of the canvas: the hold circle near the bottom.
# Buttons are found by their labels (the page asks the game where it shows them).
HOLD = (0.5, 0.69)
# Frames of the page: a screen's opening tweens are over after about half a second of them.
FRAMES = ("new Promise((done) => { let n = 0; const f = () => (++n >= %d ? done(true) : requestAnimationFrame(f));"
          " requestAnimationFrame(f); })")
MATCH_SECONDS = 30
KEPT_FIELDS = ["gold", "level", "levelStart", "levelEnded", "levelPass", "amountWinAll", "idColor"]


def canvas_point(page):
    left, top, width, height = page.eval(
        "(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
    return lambda f: (left + f[0] * width, top + f[1] * height)


def tap_button(page, label, deadline_seconds=30):
    """Taps, by touch, the button the game shows with this label, once it shows it."""
    where = page.wait_for(f"a button '{label}'", lambda: page.eval(f"Module.pocketFindButton({json.dumps(label)})"),
                          deadline_seconds)
    page.tap(*where)
    return where


def play_match(page, at, seconds, until=None):
    """Holds the finger on the match and sweeps it, lifts it, holds again: as a person plays.
    Stops after `seconds` or once `until` is logged."""
    x0, y0 = at(HOLD)
    end = time.monotonic() + seconds
    step = 0
    while time.monotonic() < end and not (until and page.logged(until[0], until[1])):
        # A small circle: the runner runs, the brawler wanders round without leaving the floor.
        page.touch("touchStart", x0, y0)
        for i in range(24):
            angle = (step + i) * math.pi / 12
            page.touch("touchMove", x0 + 30 * math.sin(angle), y0 - 30 * math.cos(angle))
            page.pump(0.05)
        page.touch("touchEnd")
        page.pump(0.25)
        step += 5


def run(build, shots, web_port, devtools_port):
    page = devtools_page(devtools_port)
    page.call("Runtime.enable")
    page.call("Page.enable")
    page.call("Network.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True,
              screenOrientation={"type": "portraitPrimary", "angle": 0})
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    # A phone on a fair mobile connection (about 12 Mbit/s), so that the loading bar shows.
    page.call("Network.emulateNetworkConditions", offline=False, latency=60, downloadThroughput=1.5e6,
              uploadThroughput=0.5e6)
    page.call("Page.navigate", url=f"http://127.0.0.1:{web_port}/index.html")
    page.wait_for("loading bar", lambda: page.eval(
        "(() => { const f = document.getElementById('fill'); return f && parseFloat(f.style.width) >= 30; })()"), 60)
    loading = check_drawn(page.shot(os.path.join(shots, "loading.png")), 3)
    page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)

    # The first start: the consent question, the character choice, then straight into a match.
    page.wait_for("start-up", lambda: page.logged("Start-up: save record loaded"), 120)
    # Asked once the location lookup is over or has taken too long (the game's own line).
    page.wait_for("the consent question", lambda: page.logged("Detech location"), 60)
    at = canvas_point(page)
    page.eval(FRAMES % 30)
    tap_button(page, "Accept")
    page.eval(FRAMES % 120)
    mark = len(page.console)
    tap_button(page, "PLAY")
    page.wait_for("the first match", lambda: page.logged("Scene '", mark) and page.logged("' loaded", mark), 60)
    page.eval(FRAMES % 90)
    synced = page.eval("Module.pocketSyncs")
    play_match(page, at, 90, until=("Match booked", mark))
    if not page.logged("Match booked", mark):
        raise Failed("the first match did not end within 90 s of play")
    page.wait_for("the match's save copied to storage",
                  lambda: page.eval("Module.pocketSyncs > %d && Module.pocketStored()" % synced), 30)
    before = save_record(page)

    # Reloaded: the save record comes back from the page's storage and the game lands home.
    mark = len(page.console)
    page.call("Page.reload", ignoreCache=False)
    page.wait_for("start-up after the reload", lambda: page.logged("Start-up: save record loaded", mark), 120)
    page.wait_for("the home screen", lambda: page.logged("Home screen shown", mark), 60)
    after = save_record(page)
    saved_before = json.loads(before.get("GameSave", "{}"))
    saved_after = json.loads(after.get("GameSave", "{}"))
    kept = {k: [saved_before.get(k), saved_after.get(k)] for k in KEPT_FIELDS}
    lost = {k: v for k, v in kept.items() if v[0] != v[1]}
    if not saved_before.get("levelEnded"):
        raise Failed(f"the match left no trace in the save record: {saved_before}")
    if lost:
        raise Failed(f"the save record did not survive the reload (before, after): {lost}")
    if "CDPR/CCPA" not in after:
        raise Failed("the consent answer did not survive the reload")
    at = canvas_point(page)
    page.eval(FRAMES % 60)
    if page.logged("Free-skin offer shown", mark):
        tap_button(page, "No thanks")
        page.eval(FRAMES % 60)
    home = check_drawn(page.shot(os.path.join(shots, "home.png")), 40)

    # Play, by touch, and a match played by the finger with the browser's frame clock running.
    mark = len(page.console)
    tap_button(page, "PLAY")
    page.wait_for("a match from home", lambda: page.logged("Scene '", mark) and page.logged("' loaded", mark), 60)
    page.eval("""(() => { window.pocketIntervals = []; let last = 0;
        const f = (t) => { if (last) window.pocketIntervals.push(t - last); last = t; requestAnimationFrame(f); };
        requestAnimationFrame(f); })()""")
    play_match(page, at, 6)
    match = check_drawn(page.shot(os.path.join(shots, "match.png")), 40)
    play_match(page, at, MATCH_SECONDS - 6)
    intervals = sorted(v for v in page.eval("window.pocketIntervals") if v > 0)
    if not intervals:
        raise Failed("no animation frame during the match")
    stats = {
        "frames": len(intervals),
        "seconds": round(sum(intervals) / 1000, 1),
        "mean_ms": round(sum(intervals) / len(intervals), 2),
        "median_ms": round(intervals[len(intervals) // 2], 2),
        "p95_ms": round(intervals[int(len(intervals) * 0.95)], 2),
        "worst_ms": round(intervals[-1], 2),
    }
    errors = [line for line in page.console if line.startswith("EXCEPTION")]
    if errors:
        raise Failed("the page threw: " + errors[0])
    # The minigames' pictures are drawn offscreen through WebGL behind the loading bar.
    thumbs = [line for line in page.console if "MinigameThumbnail" in line or "RenderToTexture" in line]
    broken = [line for line in thumbs if " drawn in " not in line]
    if broken:
        raise Failed("a minigame's picture was not drawn: " + broken[0])
    if not thumbs:
        raise Failed("no minigame's picture was drawn")
    with open(os.path.join(shots, "frames.json"), "w") as f:
        json.dump({"requestAnimationFrame": stats, "kept": kept}, f, indent=2)
    scenes = [line.split("'")[1] for line in page.console if line.startswith("[info] Scene '")]
    print(f"web: scenes in order: {scenes}")
    print(f"web: pictures drawn (colours, width, height): loading {loading}, home {home}, match {match}")
    print(f"web: animation frames over {stats['seconds']} s of a match: {stats}")
    print(f"web: kept across the reload (before, after): {kept}")
    print("web: minigame pictures: " + "; ".join(line.split(": ", 1)[-1] for line in thumbs))
    print(f"web: pictures in {shots}")


if __name__ == "__main__":
    try:
        main()
    except Failed as e:
        print(f"web: FAILED: {e}", file=sys.stderr)
        sys.exit(1)
