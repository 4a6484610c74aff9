"""A real X desktop for end-to-end runs of quorvane: Xvfb with a window
manager (openbox) and a tray host (trayer), a temporary HOME, and helpers to
start the program, wait for its windows, drive it with xdotool and take
screenshots."""
import copy
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

TOOLS = ("Xvfb", "openbox", "trayer", "xdotool", "import", "xprop", "xwininfo", "setxkbmap")


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def early_morning_zone(local_start_minutes=120):
    """A time zone in which it is now 02:00 (POSIX form, west of UTC
    positive). The first start dates the sample project's reminders by the
    local clock (09:00 and 15:00 today), so a run at any hour of the day finds
    none of them due: no reminder pop-up takes the focus from a case."""
    now = time.gmtime()
    west = now.tm_hour * 60 + now.tm_min - local_start_minutes
    sign = "+" if west >= 0 else "-"
    return "QVT%s%02d:%02d" % (sign, abs(west) // 60, abs(west) % 60)


def use_time_zone(zone):
    """The harness reads dates by the same clock as the program it runs."""
    os.environ["TZ"] = zone
    time.tzset()


class Desktop:
    def __init__(self, artifacts, size="1280x800x24"):
        self.artifacts = artifacts
        os.makedirs(artifacts, exist_ok=True)
        self.home = tempfile.mkdtemp(prefix="qv-e2e-home-")
        self.runtime = tempfile.mkdtemp(prefix="qv-e2e-run-")
        os.chmod(self.runtime, 0o700)
        self.procs = []
        self.others = []
        self.env = dict(os.environ)
        # Nothing of the calling session may leak in: its display, its
        # session manager, its input method or its platform plug-in.
        for k in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "WAYLAND_DISPLAY",
                  "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_STARTUP_ID",
                  "QT_IM_MODULE", "XMODIFIERS", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR"):
            self.env.pop(k, None)
        self.env.pop("DISPLAY", None)
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM="xcb",
                        LANG="C.UTF-8")
        use_time_zone(early_morning_zone())
        self.env["TZ"] = os.environ["TZ"]
        # Another server starting on the same number at the same moment (a
        # harness of an older make, any other program) can still take the
        # display from under the window manager: then a new desktop is laid out.
        # Harnesses started side by side begin their search at numbers of
        # their own, so that they seldom meet at one number at all.
        self._first_number = 300 + (os.getpid() % 25) * 12
        for attempt in range(4):
            try:
                self._start_desktop(size)
                break
            except RuntimeError as e:
                self._note(f"desktop on {self.env.get('DISPLAY')} given up: {e}")
                self._stop_processes()
                self.procs = []
                if attempt == 3:
                    self.close()
                    raise
            except BaseException:
                self.close()
                raise

    def _start_desktop(self, size):
        self.display = self._start_server(size)
        self.env["DISPLAY"] = self.display
        # A fixed keyboard map: the keys named below mean the same on every machine.
        subprocess.run(["setxkbmap", "-layout", "us"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        self.wm = self._spawn(["openbox"])
        self._wait_for_window_manager()
        self.tray = self._spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                 "--height", "24", "--transparent", "false"])
        if not self._wait(lambda: self.xdotool("search", "--pid", str(self.tray.pid))):
            raise RuntimeError("the tray host did not start")

    def _start_server(self, size, timeout=30):
        """Starts Xvfb on the first display number it can take. The server
        itself claims the number (its lock file is made exclusively) and
        ends at once when another holds it, so harnesses started at the same
        moment never share a display; checking for a free number first and
        starting the server after is a race that does. The server names its
        display on a pipe once it accepts clients."""
        stalled = 0
        numbers = list(range(300, 600))
        start = numbers.index(self._first_number)
        for number in numbers[start:] + numbers[:start]:
            read_end, write_end = os.pipe()
            try:
                server = self._spawn(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0", size,
                                      "-nolisten", "tcp"], pass_fds=(write_end,))
            finally:
                os.close(write_end)
            answer = b""
            end = time.time() + timeout
            with os.fdopen(read_end, "rb", buffering=0) as pipe:
                while not answer.endswith(b"\n") and time.time() < end:
                    chunk = pipe.read(16)
                    if not chunk:
                        break
                    answer += chunk
            if answer.strip() == str(number).encode() and server.poll() is None:
                # The next desktop of this harness (a retry, or the next case)
                # starts its search past this one.
                self._first_number = 300 + (number - 300 + 1) % 300
                self._note(f"Xvfb {server.pid} took :{number}")
                return f":{number}"
            self._note(f"Xvfb on :{number} gave up ({answer.strip().decode(errors='replace') or 'no answer'})")
            if server.poll() is None:
                # It neither named its display in time nor gave up: a server
                # that hangs in its start on a busy machine. It goes, and the
                # next number is tried, a few times at most.
                stalled += 1
                if stalled > 3:
                    raise RuntimeError("Xvfb did not start")
                server.kill()
                server.wait(timeout=10)
            self.procs.remove(server)
        raise RuntimeError("no free X display number")

    @staticmethod
    def _wait(condition, timeout=20, step=0.1):
        end = time.time() + timeout
        while time.time() < end:
            result = condition()
            if result:
                return result
            time.sleep(step)
        return condition()

    def _wait_for_window_manager(self):
        """Until openbox manages the screen: it names itself on the root
        window. Without a window manager no window gets the keyboard focus,
        and the keys sent later would go nowhere."""
        def managed():
            if self.wm.poll() is not None:
                server = "still runs" if self.procs[0].poll() is None else "ended"
                raise RuntimeError(f"openbox ended at start (its X server {server})")
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=15).stdout.decode()
            m = re.search(r"window id # (0x[0-9a-f]+)", out)
            if not m:
                return False
            name = subprocess.run(["xprop", "-id", m.group(1), "_NET_WM_NAME"], env=self.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=15).stdout.decode()
            return "Openbox" in name
        if not self._wait(managed, timeout=30):
            raise RuntimeError("openbox did not take the screen")

    def _note(self, text):
        with open(os.path.join(self.artifacts, "desktop.log"), "a", encoding="utf-8") as log:
            log.write(f"[harness {os.getpid()} {time.strftime('%H:%M:%S', time.gmtime())}] {text}\n")

    def _spawn(self, argv, **kw):
        # What the desktop's own programs say is kept beside the artefacts.
        with open(os.path.join(self.artifacts, "desktop.log"), "ab") as log:
            p = subprocess.Popen(argv, env=self.env, stdout=log, stderr=log, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def another_home(self):
        """A second user at the same display: a HOME and a runtime folder of
        its own (so its settings, its log and its single-instance lock are its
        own), the display and its programs shared with this one."""
        other = copy.copy(self)
        other.home = tempfile.mkdtemp(prefix="qv-e2e-home-")
        other.runtime = tempfile.mkdtemp(prefix="qv-e2e-run-")
        os.chmod(other.runtime, 0o700)
        other.env = dict(self.env, HOME=other.home, XDG_RUNTIME_DIR=other.runtime)
        other.procs, other.others = [], []
        self.others.append(other)
        return other

    # ---- the program
    def start(self, program, *args):
        """Starts the program; returns the Popen. Its output goes to a file:
        a pipe nobody reads would stop it once full."""
        out = open(os.path.join(self.home, "program-output.txt"), "ab")
        try:
            return subprocess.Popen([program, *args], env=self.env, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        finally:
            out.close()

    def run(self, program, *args, timeout=30, cwd=None):
        """Runs the program to its end (in the folder `cwd` when given);
        returns (exit code, output)."""
        p = subprocess.run([program, *args], env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=timeout, cwd=cwd)
        return p.returncode, p.stdout.decode("utf-8", "replace")

    def xdotool(self, *args, timeout=15):
        try:
            p = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            # A --sync that never came true: the caller checks the state it wanted.
            return []
        return p.stdout.decode().split()

    def windows(self, name, pid=None):
        """The shown top-level windows whose title matches `name`, of the
        process `pid` when given (never a window of some other program on the
        display). The window manager's list of the windows it manages keeps
        out the icon embedded in the tray, which bears the program's name too."""
        by_pid = ("--pid", str(pid)) if pid else ()
        found = self.xdotool("search", "--onlyvisible", *by_pid, "--name", name)
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=15).stdout.decode()
        managed = {int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)}
        found = [w for w in found if int(w) in managed]
        if pid:
            # The search lets through windows that name no process at all
            # (the tray host's panel): each must name this one.
            found = [w for w in found if self.xdotool("getwindowpid", w) == [str(pid)]]
        # The splash bears the program's name while it starts, then goes: a
        # window counts once it is a normal one and still shown. The tray
        # icon may be managed for a moment before the tray embeds it (on a
        # busy machine, long enough to be taken for the main window): no
        # window of the program is as small as an icon.
        return [w for w in found
                if "_NET_WM_WINDOW_TYPE_NORMAL" in (t := self.window_type(w)) and "SPLASH" not in t
                and (info := self.window_info(w))[0] == "IsViewable" and min(info[1]) > 48]

    def window_info(self, wid):
        """The window's map state and its (width, height)."""
        out = subprocess.run(["xwininfo", "-id", wid], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")
        state = re.search(r"Map State:\s*(\w+)", out)
        width, height = re.search(r"Width:\s*(\d+)", out), re.search(r"Height:\s*(\d+)", out)
        return (state.group(1) if state else None,
                (int(width.group(1)) if width else 0, int(height.group(1)) if height else 0))

    def window_type(self, wid):
        return subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")

    def menus(self, pid):
        """The program's open pop-up menus: shown windows of its own that
        bypass the window manager, straight on the root window (the icon in
        the tray bypasses it too, but sits inside the tray host)."""
        found = []
        for w in self.xdotool("search", "--onlyvisible", "--pid", str(pid)):
            if self.xdotool("getwindowpid", w) != [str(pid)]:
                continue
            info = subprocess.run(["xwininfo", "-id", w, "-children"], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")
            info += subprocess.run(["xwininfo", "-id", w], env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")
            if (re.search(r"Override Redirect State:\s*yes", info)
                    and re.search(r"Parent window id: \S+ \(the root window\)", info)):
                found.append(w)
        return found

    def focused_window(self):
        ids = self.xdotool("getwindowfocus")
        return ids[0] if ids else None

    def focus(self, wid, timeout=10):
        """Activates the window through the window manager and waits until it
        holds the keyboard focus. Returns whether it does."""
        def has_focus():
            if self.focused_window() == wid:
                return True
            self.xdotool("windowactivate", "--sync", wid)
            self.xdotool("windowfocus", "--sync", wid)
            return self.focused_window() == wid
        return bool(self._wait(has_focus, timeout, step=0.2))

    def keys(self, *keys):
        """Types keys into the window holding the focus, with a pause between
        them as a hand leaves."""
        self.xdotool("key", "--clearmodifiers", "--delay", "80", *keys)

    def type_text(self, text):
        self.xdotool("type", "--clearmodifiers", "--delay", "60", text)

    def map_state(self, wid):
        out = subprocess.run(["xwininfo", "-id", wid], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")
        m = re.search(r"Map State:\s*(\w+)", out)
        return m.group(1) if m else None

    def wait_window(self, name, timeout=15, pid=None):
        """Window ids whose title matches `name` (a regular expression)."""
        return self._wait(lambda: self.windows(name, pid), timeout, step=0.2) or []

    def close_window(self, wid):
        """Closes a window as its title bar's close button does: through the
        window manager (Alt+F4 in openbox), which asks the program to close."""
        if self.focus(wid):
            self.keys("alt+F4")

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

    def visible_windows(self, name, pid=None):
        return self.windows(name, pid)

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
        self._stop_processes()
        for view in [self, *self.others]:
            shutil.rmtree(view.home, ignore_errors=True)
            shutil.rmtree(view.runtime, ignore_errors=True)

    def _stop_processes(self):
        for p in reversed(self.procs):
            if p.poll() is not None:
                continue
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)


def in_order(lines, expected):
    """Whether `expected` occur in `lines` in this order (others may come between)."""
    i = 0
    for line in lines:
        if i < len(expected) and line == expected[i]:
            i += 1
    return i == len(expected)
