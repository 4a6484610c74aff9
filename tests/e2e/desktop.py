"""A real X desktop for end-to-end runs of quorvane: Xvfb with a window
manager (openbox) and a tray host (trayer), a temporary HOME, and helpers to
start the program, wait for its windows, drive it with xdotool and take
screenshots."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

TOOLS = ("Xvfb", "openbox", "trayer", "xdotool", "import", "xprop", "xwininfo")


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def _free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free X display number")


class Desktop:
    def __init__(self, artifacts, size="1280x800x24"):
        self.artifacts = artifacts
        os.makedirs(artifacts, exist_ok=True)
        self.display = f":{_free_display()}"
        self.home = tempfile.mkdtemp(prefix="qv-e2e-home-")
        self.runtime = tempfile.mkdtemp(prefix="qv-e2e-run-")
        os.chmod(self.runtime, 0o700)
        self.procs = []
        self.env = dict(os.environ)
        for k in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "WAYLAND_DISPLAY"):
            self.env.pop(k, None)
        self.env.update(DISPLAY=self.display, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                        QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        self._spawn(["Xvfb", self.display, "-screen", "0", size, "-nolisten", "tcp"])
        self._wait_for_server()
        self._spawn(["openbox"])
        self._spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                     "--height", "24", "--transparent", "false"])
        time.sleep(0.5)

    def _spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def _wait_for_server(self, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if subprocess.run(["xprop", "-root"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("Xvfb did not start")

    # ---- the program
    def start(self, program, *args):
        """Starts the program; returns the Popen."""
        return subprocess.Popen([program, *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, start_new_session=True)

    def run(self, program, *args, timeout=30):
        """Runs the program to its end; returns (exit code, output)."""
        p = subprocess.run([program, *args], env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=timeout)
        return p.returncode, p.stdout.decode("utf-8", "replace")

    def xdotool(self, *args, timeout=15):
        p = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        return p.stdout.decode().split()

    def wait_window(self, name, timeout=15):
        """Window ids whose title matches `name` (a regular expression)."""
        end = time.time() + timeout
        while time.time() < end:
            ids = self.xdotool("search", "--onlyvisible", "--name", name)
            if ids:
                return ids
            time.sleep(0.2)
        return []

    def close_window(self, wid):
        """Closes a window as its title bar's close button does: through the
        window manager (Alt+F4 in openbox), which asks the program to close."""
        self.xdotool("windowactivate", "--sync", wid)
        self.xdotool("key", "--clearmodifiers", "--window", wid, "alt+F4")

    def tray_icon(self, name="Quorvane"):
        """The centre of the program's icon in the tray host, or None: the
        small window of that name embedded in the tray."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")
        pattern = (r'0x[0-9a-f]+ "' + re.escape(name) +
                   r'": \([^)]*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)')
        for m in re.finditer(pattern, tree):
            w, h, x, y = (int(v) for v in m.groups())
            if 8 <= w <= 64 and 8 <= h <= 64:
                return x + w // 2, y + h // 2
        return None

    def click_at(self, x, y, button="1"):
        """Moves the pointer there, lets the window under it see it arrive,
        then clicks."""
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.3)
        self.xdotool("click", button)

    def visible_windows(self, name):
        return self.xdotool("search", "--onlyvisible", "--name", name)

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    # ---- the program's files
    @property
    def settings_folder(self):
        return os.path.join(self.home, ".config", "Quorvane", "Settings")

    @property
    def documents_folder(self):
        return os.path.join(self.home, "Documents", "Quorvane Documents")

    def log_text(self):
        try:
            with open(os.path.join(self.settings_folder, "Quorvane.log"), encoding="utf-8",
                      errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def log_lines(self):
        """The ordinary log lines without their time stamps."""
        out = []
        for line in self.log_text().splitlines():
            if " -> " in line:
                out.append(line.split(" -> ", 1)[1])
        return out

    def close(self):
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)


def in_order(lines, expected):
    """Whether `expected` occur in `lines` in this order (others may come between)."""
    i = 0
    for line in lines:
        if i < len(expected) and line == expected[i]:
            i += 1
    return i == len(expected)
