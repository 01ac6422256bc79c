"""Shared harness of the end-to-end tests: a private X display with a window manager, the
program started on it as a separate process, and the means a person has to use it (looking at
windows, clicking, typing, copying to the clipboard, taking screenshots).

Every wait polls with a deadline; nothing here sleeps for a fixed long time.
"""

import argparse
import contextlib
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

MAIN_CAPTION = "Demoprogramm [...] (V1.0)"
BOX_CAPTION = "Demoprogramm"
INFORMATION_CAPTION = "Informationen"

FORM_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "..", "..", "mainwindow", "TFORM1.form")


class Options:
    """What CTest passes on the command line (or, when run by hand, in the environment)."""
    exe = os.environ.get("DEMOPROGRAMM_EXE", "")
    out = os.environ.get("DEMOPROGRAMM_E2E_OUT", "")
    info_author = os.environ.get("DEMOPROGRAMM_INFO_AUTHOR")
    info_contact = os.environ.get("DEMOPROGRAMM_INFO_CONTACT")
    # The command the program is started through, such as wine for the Windows build.
    launcher = shlex.split(os.environ.get("DEMOPROGRAMM_LAUNCHER", ""))
    logs = failures = ""  # set by main()


def main():
    """Takes the harness's own options off the command line and runs the module's tests."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", default=Options.exe)
    parser.add_argument("--out", default=Options.out)
    parser.add_argument("--info-author", default=Options.info_author)
    parser.add_argument("--info-contact", default=Options.info_contact)
    parser.add_argument("--launcher", type=shlex.split, default=Options.launcher)
    known, rest = parser.parse_known_args()
    if not known.exe or not os.access(known.exe, os.X_OK):
        sys.exit(f"no executable program given (--exe or DEMOPROGRAMM_EXE): {known.exe!r}")
    Options.exe = os.path.abspath(known.exe)
    Options.out = os.path.abspath(known.out or tempfile.mkdtemp(prefix="e2e-out-"))
    Options.info_author = known.info_author
    Options.info_contact = known.info_contact
    Options.launcher = known.launcher
    # The program's stderr and the screens of failures, in folders of this module's own that
    # start empty on each run.
    module = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    Options.logs = os.path.join(Options.out, "logs", module)
    Options.failures = os.path.join(Options.out, "failures", module)
    for folder in (Options.logs, Options.failures):
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(Options.logs)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def command(exe):
    """The command line that starts `exe`: through the launcher, where there is one."""
    return Options.launcher + [exe]


def windows_program():
    """Whether the program is a Windows executable, run under Wine: its file starts with the
    "MZ" of the header that every Windows executable has."""
    with open(Options.exe, "rb") as file:
        return file.read(2) == b"MZ"


def windows_frame():
    """Left, right, top and bottom of the frame Windows gives a resizable window, from the
    metrics in the Wine prefix's registry: the sizing border is 3 pixels wider than BorderWidth,
    and above the client area the caption adds CaptionHeight and a line. (A box's fixed frame
    is a pixel narrower all round, which leaves its centre where it is.)"""
    with open(os.path.join(os.environ["WINEPREFIX"], "user.reg"), errors="replace") as file:
        registry = file.read()
    section = re.search(r"^\[Control Panel\\\\Desktop\\\\WindowMetrics\][^\n]*\n(.*?)(?=^\[|\Z)",
                        registry, re.MULTILINE | re.DOTALL)
    metrics = dict(re.findall(r'^"(\w+)"="(-?\d+)"$', section.group(1), re.MULTILINE))
    border = int(metrics["BorderWidth"]) + 3
    return border, border, border + int(metrics["CaptionHeight"]) + 1, border


def wait_until(condition, timeout, interval=0.02):
    """Polls `condition` until it returns something true or `timeout` seconds have passed;
    returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def program_environment(display=None):
    """The environment the program runs in: nothing from the caller's desktop session."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "WAYLAND_", "DBUS_", "XDG_", "SESSION_MANAGER"))}
    env.pop("DISPLAY", None)
    if display is not None:
        env["DISPLAY"] = display
    return env


class XSession:
    """Xvfb on a display number of its own choosing, with openbox managing it."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="e2e-x-")
        self.runtime_dir = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.xvfb = None
        self.openbox = None
        self.display = None
        try:
            self._start_xvfb()
            self._start_openbox()
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        # With many servers starting and stopping side by side, one now and then reports its
        # number and still refuses connections; it is replaced by a new one.
        for _ in range(3):
            self._launch_xvfb()
            if wait_until(self._reachable, timeout=5, interval=0.05):
                return
            self._stop(self.xvfb)
        raise RuntimeError("no reachable Xvfb: " + self._log("xvfb.log"))

    def _reachable(self):
        return self.xvfb.poll() is None and subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=program_environment(self.display),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10).returncode == 0

    def _launch_xvfb(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.tmp, "xvfb.log"), "ab")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        # Xvfb writes the number it found free once it listens.
        number = b""
        deadline = time.monotonic() + 15
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                ready, _, _ = select.select([pipe], [], [], max(remaining, 0))
                chunk = pipe.read(16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not report a display number: "
                                       + self._log("xvfb.log"))
                number += chunk
        self.display = ":" + number.decode().strip()

    def _start_openbox(self):
        # An empty configuration folder makes openbox use its system-wide defaults (Alt+F4,
        # Alt+Space for the window menu); the C locale keeps the menu's "Close" under "c".
        config = os.path.join(self.tmp, "config")
        os.mkdir(config)
        env = program_environment(self.display)
        env.update(XDG_CONFIG_HOME=config, HOME=self.tmp, LC_ALL="C")
        log = open(os.path.join(self.tmp, "openbox.log"), "wb")
        with log:
            self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        managing = wait_until(self._window_manager_running, timeout=15, interval=0.05)
        if not managing:
            raise RuntimeError("openbox did not start managing the display: "
                               + self._log("openbox.log"))
        self._wait_for_key_bindings()

    def _wait_for_key_bindings(self):
        """The first key that xdotool sends switches the server to its keyboard's keymap;
        openbox then takes its key bindings anew and, meanwhile, lets keys such as Alt+F4 pass
        to the focused window. So a binding is tried until it works: Ctrl+Alt+Right leaves the
        first desktop, Ctrl+Alt+Left goes back to it (neither wraps around)."""
        def desktop():
            values = re.findall(r"\d+", self.x("xprop", "-root", "_NET_CURRENT_DESKTOP",
                                               check=False).partition("=")[2])
            return int(values[0]) if values else None
        deadline = time.monotonic() + 10
        for key, arrived in (("ctrl+alt+Right", lambda: desktop() not in (0, None)),
                             ("ctrl+alt+Left", lambda: desktop() == 0)):
            while not arrived():
                if time.monotonic() >= deadline:
                    raise RuntimeError("openbox does not react to its key bindings")
                self.key(key)
                wait_until(arrived, timeout=0.5)
        # The switch shows the desktop's name for a moment; it must not appear in screenshots.
        wait_until(self.overlay_shown, timeout=1)
        if not wait_until(lambda: not self.overlay_shown(), timeout=5):
            raise RuntimeError("openbox's desktop popup stays on the screen")

    def _window_manager_running(self):
        if self.openbox.poll() is not None:
            raise RuntimeError("openbox ended early: " + self._log("openbox.log"))
        check = self.root_property_windows("_NET_SUPPORTING_WM_CHECK")
        return bool(check) and "Openbox" in self.x(
            "xprop", "-id", hex(check[0]), "_NET_WM_NAME", check=False)

    def _log(self, name):
        try:
            with open(os.path.join(self.tmp, name), errors="replace") as file:
                return file.read()[-2000:]
        except OSError:
            return ""

    @staticmethod
    def _stop(process):
        if process and process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def environment(self):
        """What a client of this display runs with."""
        env = program_environment(self.display)
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        return env

    def close(self):
        self._stop(self.openbox)
        self._stop(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- talking to the display ---------------------------------------------------------------

    def x(self, *command, check=True):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(command, env=program_environment(self.display),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        if check and result.returncode != 0:
            raise RuntimeError(f"{command} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def root_property_windows(self, name):
        return [int(value, 16) for value in
                re.findall(r"0x[0-9a-f]+", self.x("xprop", "-root", name, check=False))]

    def client_windows(self):
        """The windows openbox manages, in the order it took them on."""
        return self.root_property_windows("_NET_CLIENT_LIST")

    def focused_window(self):
        return int(self.x("xdotool", "getwindowfocus", check=False).strip() or 0)

    def window_pid(self, window):
        match = re.search(r"= (\d+)", self.x("xprop", "-id", str(window), "_NET_WM_PID",
                                             check=False))
        return int(match.group(1)) if match else None

    def window_name(self, window):
        return self.x("xdotool", "getwindowname", str(window), check=False).rstrip("\n")

    def text_property(self, window, name):
        """A text property of `window` as xprop reads it: None when it is not set."""
        output = self.x("xprop", "-id", str(window), name, check=False).rstrip("\n")
        match = re.fullmatch(r'[^=]*\) = (?:"(.*)")?', output)
        return (match.group(1) or "") if match else None

    def search_by_caption(self, caption, visible=True):
        """Windows with exactly this caption, as xdotool finds them; with `visible` only those
        on the screen."""
        pattern = "^" + re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", caption) + "$"
        output = self.x("xdotool", "search", *(["--onlyvisible"] if visible else []),
                        "--name", pattern, check=False)
        return [int(line) for line in output.split()]

    @contextlib.contextmanager
    def window_manager_paused(self):
        """Holds openbox still, as a window manager under load would be: windows that are
        shown meanwhile are framed only afterwards."""
        os.kill(self.openbox.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.openbox.pid, signal.SIGCONT)

    def managed_windows(self, caption=None, pid=None):
        """Managed windows, optionally only those with this caption or of this process."""
        clients = self.client_windows()
        if caption is not None:
            found = set(self.search_by_caption(caption))
            clients = [window for window in clients if window in found]
        if pid is not None:
            clients = [window for window in clients if self.window_pid(window) == pid]
        return clients

    def _info(self, window, *extra):
        output = self.x("xwininfo", "-id", str(window), *extra, check=False)
        def number(label):
            match = re.search(label + r":\s+(-?\d+)", output)
            return int(match.group(1)) if match else None
        return output, number

    def client_rect(self, window):
        """The client area on the screen: x, y, width, height."""
        _, number = self._info(window)
        return (number("Absolute upper-left X"), number("Absolute upper-left Y"),
                number("Width"), number("Height"))

    def frame_window(self, window):
        """The window manager's frame around `window`: its ancestor that is a child of the root."""
        current = window
        for _ in range(10):
            output, _ = self._info(current, "-tree")
            root = re.search(r"Root window id: (0x[0-9a-f]+)", output)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", output)
            if not root or not parent:
                return None
            if parent.group(1) == root.group(1):
                return current
            current = int(parent.group(1), 16)
        return None

    def outer_rect(self, window):
        """The window's rectangle with its frame: x, y, width, height."""
        frame = self.frame_window(window)
        return self.client_rect(frame) if frame else None

    def program_outer_rect(self, window):
        """The outer rectangle the program gave its window: x, y, width, height. That is the
        window manager's frame, except under Wine: there the window manager frames the client
        area in place of Windows' own frame, which the program sized and placed; so Windows'
        frame is put back around the client area."""
        if not windows_program():
            return self.outer_rect(window)
        x, y, width, height = self.client_rect(window)
        left, right, top, bottom = windows_frame()
        return x - left, y - top, width + left + right, height + top + bottom

    def frame_extents(self, window):
        """left, right, top, bottom as the window manager announces them."""
        values = re.findall(r"\d+", self.x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS",
                                           check=False).partition("=")[2])
        return tuple(int(value) for value in values) if len(values) == 4 else None

    def close_button_centre(self, window):
        """The close button of openbox's title bar: at the frame's top-right corner, a square
        button about as high as the title bar."""
        x, y, width, _ = self.outer_rect(window)
        title = self.frame_extents(window)[2]
        return x + width - title // 2, y + title // 2

    def overlay_shown(self):
        """Whether openbox shows something of its own, a menu or a popup: a mapped child of the
        root that frames no client."""
        frames = {self.frame_window(window) for window in self.client_windows()}
        frames.update(self.root_property_windows("_NET_SUPPORTING_WM_CHECK"))
        output = self.x("xwininfo", "-root", "-children", check=False)
        for child in re.findall(r"^\s+(0x[0-9a-f]+)", output, re.MULTILINE):
            window = int(child, 16)
            if window in frames:
                continue
            info, number = self._info(window)
            if "IsViewable" in info and (number("Width") or 0) > 20:
                return True
        return False

    # -- a person's input ---------------------------------------------------------------------

    def pointer(self):
        match = re.search(r"x:(\d+) y:(\d+)", self.x("xdotool", "getmouselocation"))
        return int(match.group(1)), int(match.group(2))

    def move_pointer(self, x, y):
        # Not xdotool's --sync: it waits for a motion that never comes when the pointer is
        # already there.
        self.x("xdotool", "mousemove", str(x), str(y))
        if not wait_until(lambda: self.pointer() == (x, y), timeout=5):
            raise RuntimeError(f"the pointer did not get to {x}, {y}")

    def click(self, x, y):
        self.move_pointer(x, y)
        self.x("xdotool", "click", "1")

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def park_pointer(self):
        """Moves the pointer to the screen's corner, away from every window's hover effects."""
        self.move_pointer(0, 0)

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(window))

    def set_clipboard(self, text):
        # xclip stays in the background holding the selection until someone else takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                       env=program_environment(self.display), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=True)

    def clipboard(self):
        return self.x("xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o",
                      check=False)

    def screenshot(self, path):
        self.x("import", "-window", "root", path)

    def pixels(self, rect):
        """The screen's pixels inside `rect` as rows of (r, g, b)."""
        x, y, width, height = rect
        data = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8",
             "ppm:-"], env=program_environment(self.display), capture_output=True,
            timeout=10, check=True).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        columns, rows = int(header.group(1)), int(header.group(2))
        body = data[header.end():]
        return [[tuple(body[(row * columns + column) * 3:(row * columns + column) * 3 + 3])
                 for column in range(columns)] for row in range(rows)]


class Program:
    """One run of the executable on a display."""

    def __init__(self, session, exe=None, out_name="program", env=None):
        self.session = session
        self.exe = exe or Options.exe
        self.stderr_path = os.path.join(Options.logs, out_name + ".stderr.txt")
        environment = session.environment()
        # A home of its own keeps the settings of whoever runs the tests out of the program.
        environment["HOME"] = session.tmp
        environment.update(env or {})
        env = environment
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(command(self.exe), env=env, cwd=session.tmp,
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        self.pid = self.process.pid
        self.main_window = None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as file:
            return file.read()

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()

    def windows(self, caption=None):
        return self.session.managed_windows(caption, self.pid)

    def wait_main_window(self, timeout=10):
        """Waits for the main window, for its frame to hold still and for it to have the
        keyboard; returns the window."""
        def shown():
            if not self.running():
                raise AssertionError(f"program ended early with {self.process.returncode}: "
                                     + self.stderr())
            windows = self.windows(MAIN_CAPTION)
            return windows[0] if len(windows) == 1 else None
        window = wait_until(shown, timeout)
        if not window:
            raise AssertionError(f"no main window within {timeout} s: " + self.stderr())
        self.main_window = window
        # The program places the window a second time once the frame is known.
        last = [None]
        def settled():
            rect = self.session.outer_rect(window)
            stable, last[0] = rect == last[0], rect
            return stable and self.session.focused_window() == window
        wait_until(settled, timeout=5, interval=0.1)
        return window

    def client_point(self, x, y):
        """A point given in the main window's client coordinates, on the screen."""
        left, top, _, _ = self.session.client_rect(self.main_window)
        return left + x, top + y

    def click_client(self, x, y):
        self.session.click(*self.client_point(x, y))


class DisplayTestCase(unittest.TestCase):
    """Tests on the module's display; every program a test starts is ended after it."""

    session = None  # set by the module's setUpModule

    def start(self, exe=None, name=None):
        label = self.id().split(".", 1)[-1] + ("." + name if name else "")
        program = Program(self.session, exe, re.sub(r"[^A-Za-z0-9_.+-]+", "_", label))
        self.addCleanup(program.kill)
        return program

    def start_shown(self, exe=None, name=None):
        program = self.start(exe, name)
        program.wait_main_window()
        return program

    def assert_exits_cleanly(self, program, timeout=10):
        code = program.wait_exit(timeout)
        if code is None:
            self.fail(f"the program still runs {timeout} s later; screen: "
                      + self.failure_screenshot("still-running"))
        self.assertEqual(code, 0, "exit code; stderr: " + program.stderr())

    def failure_screenshot(self, what):
        """Keeps the screen as it was when something went wrong; returns the file."""
        os.makedirs(Options.failures, exist_ok=True)
        label = re.sub(r"[^A-Za-z0-9_.+-]+", "_", f"{self.id().split('.', 1)[-1]}.{what}")
        path = os.path.join(Options.failures, f"{label}.{time.monotonic_ns()}.png")
        self.session.screenshot(path)
        return path

    def assert_outer_size(self, window, size):
        """The window's outer size, frame included. The window may be sized a second time
        once its frame is known."""
        wait_until(lambda: self.session.program_outer_rect(window)[2:] == size, timeout=5)
        outer = self.session.program_outer_rect(window)
        if outer[2:] != size:
            self.fail(f"outer rectangle {outer}, frame included, is not {size[0]} x {size[1]}; "
                      f"screen: {self.failure_screenshot('size')}")

    def assert_centred_on_screen(self, window):
        """The window's outer rectangle, frame included, is centred on the screen (to a pixel
        for rounding). The window may be placed a second time once its frame is known."""
        def offset():
            x, y, width, height = self.session.program_outer_rect(window)
            return (x - (SCREEN_WIDTH - width) / 2, y - (SCREEN_HEIGHT - height) / 2)
        wait_until(lambda: max(map(abs, offset())) <= 1, timeout=5)
        dx, dy = offset()
        if max(abs(dx), abs(dy)) > 1:
            self.fail(f"outer rectangle {self.session.program_outer_rect(window)} is {dx:+} px, "
                      f"{dy:+} px off the centre; screen: {self.failure_screenshot('centring')}")

    def assert_stays_running(self, program, quiet=0.5):
        """The program neither ends nor loses its main window within `quiet` seconds."""
        code = program.wait_exit(quiet)
        self.assertIsNone(code, f"the program ended with {code}")
        self.assertEqual(program.windows(MAIN_CAPTION), [program.main_window])


def form_geometry(path=FORM_FILE):
    """Reads the window description: for each named component its rectangle relative to the
    main window's client area (children of group boxes are stored relative to their box)."""
    geometry = {}
    enclosing = []  # the components whose blocks are open, the form first
    with open(path, encoding="utf-8") as file:
        for raw in file:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if opening := re.fullmatch(r"\w+\s+(\w+)\s*\{", line):
                enclosing.append({"name": opening.group(1), "Left": 0, "Top": 0})
            elif line == "}":
                component = enclosing.pop()
                if enclosing:  # not the form itself, whose position is on the screen
                    left = sum(outer["Left"] for outer in enclosing[1:]) + component["Left"]
                    top = sum(outer["Top"] for outer in enclosing[1:]) + component["Top"]
                    geometry[component["name"]] = (left, top, component["Width"],
                                                   component["Height"])
            elif setting := re.fullmatch(r"(Left|Top|Width|Height)\s*=\s*(-?\d+)", line):
                enclosing[-1][setting.group(1)] = int(setting.group(2))
    return geometry


def centre_of(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


# -- message boxes --------------------------------------------------------------------------

def parse_copied_box(text):
    """Splits what a box puts on the clipboard for Ctrl+C (caption, text and buttons between
    lines of dashes) into its parts."""
    parts = re.split(r"(?m)^-{10,}$\n?", text)
    if len(parts) < 2 or parts[0].strip() or parts[-1].strip():
        return None
    parts = [part[:-1] if part.endswith("\n") else part for part in parts[1:-1]]
    # Windows' boxes end each button's caption with three blanks.
    return parts[:-1] + [parts[-1].rstrip(" ")] if parts else parts


class Boxes:
    """The boxes one program opens, one after the other."""

    ANSWERS = ("Enter", "Escape", "OK", "close box")

    def __init__(self, test, program):
        self.test = test
        self.program = program
        self.session = program.session
        self.seen = set()

    def pending(self):
        """A box of the program that has not been waited for yet, if there is one."""
        for window in self.program.windows():
            if window != self.program.main_window and window not in self.seen:
                return window
        return None

    def wait(self, timeout=5):
        """Waits for the next box and for it to have the keyboard by itself."""
        box = wait_until(self.pending, timeout)
        self.test.assertIsNotNone(box, f"no box opened within {timeout} s")
        self.seen.add(box)
        focused = wait_until(lambda: self.session.focused_window() == box, timeout=3)
        self.test.assertTrue(focused, "the new box does not have the keyboard focus")
        return box

    def assert_none_opens(self, quiet=0.5):
        time.sleep(quiet)  # the only fixed wait: a box that would come has had its chance
        self.test.assertIsNone(self.pending(), "a further box opened")

    def copied(self, box):
        """What Ctrl+C in the box puts on the clipboard, split into its parts."""
        # Boxes in a row can show the same text; a marker tells a fresh copy from an old one.
        marker = f"e2e marker {box} {time.monotonic_ns()}"
        self.session.set_clipboard(marker)
        self.test.assertTrue(wait_until(lambda: self.session.clipboard() == marker, timeout=3),
                             "could not put a marker on the clipboard")
        self.session.key("ctrl+c")
        copied = wait_until(lambda: self.session.clipboard() != marker, timeout=3)
        self.test.assertTrue(copied, "Ctrl+C in the box put nothing on the clipboard")
        text = self.session.clipboard()
        parts = parse_copied_box(text)
        self.test.assertIsNotNone(parts, f"unexpected clipboard text: {text!r}")
        return parts

    def button_centre(self, box):
        """The centre of the box's single button as the screen shows it. A box that has just
        been mapped may still show what was underneath, so the button must be found in the
        same place in two looks in a row."""
        previous = None
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            rect = self.session.client_rect(box)
            found = self._find_button(rect, self.session.pixels(rect))
            if found and found == previous:
                left, top, right, bottom = found[1]
                return rect[0] + (left + right) // 2, rect[1] + (top + bottom) // 2
            previous = found
            time.sleep(0.05)
        self.test.fail("no button at the bottom right of the box; screen: "
                       + self.test.failure_screenshot("button"))

    @staticmethod
    def _find_button(rect, rows):
        """The lowest band of rows in the client area that differ from the background, if it
        is a button at the bottom right: (rect, (left, top, right, bottom))."""
        width, height = rect[2], rect[3]
        background = rows[-2][1]  # bottom-left corner: the button sits at the right
        def differs(pixel):
            return sum(abs(a - b) for a, b in zip(pixel, background)) > 30
        marked = [any(differs(pixel) for pixel in row) for row in rows]
        bottom = max((index for index, mark in enumerate(marked) if mark), default=None)
        if bottom is None:
            return None
        top = bottom
        while top > 0 and marked[top - 1]:
            top -= 1
        columns = [column for column in range(width)
                   if any(differs(rows[row][column]) for row in range(top, bottom + 1))]
        left, right = min(columns), max(columns)
        plausible = (40 <= right - left <= 250 and 15 <= bottom - top <= 60
                     and left > width // 4 and right >= width - 30 and bottom >= height - 30)
        return (rect, (left, top, right, bottom)) if plausible else None

    def answer(self, box, how):
        where = None
        if how == "Enter":
            self.session.key("Return")
        elif how == "Escape":
            self.session.key("Escape")
        elif how == "OK":
            where = self.button_centre(box)
        elif how == "close box":
            where = self.session.close_button_centre(box)
        else:
            raise ValueError(how)
        if where:
            self.session.click(*where)
        gone = wait_until(lambda: box not in self.session.client_windows(), timeout=5)
        if not gone:
            picture = self.test.failure_screenshot(f"answer-{how}")
            self.test.fail(f"the box stayed open after {how} (clicked at {where}, box at "
                           f"{self.session.outer_rect(box)}); screen: {picture}")
