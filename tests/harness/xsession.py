"""A private X session: Xvfb on a display number of its own choosing, at a size and resolution
given as values, with openbox managing it (or no window manager at all), and optionally a
session D-Bus with the AT-SPI accessibility bus on it.

The session talks to its display through python-xlib: window properties, the window tree and
geometry are read over one X connection, and the pointer and keyboard are driven through the
XTEST extension. Two things stay with outside tools because they are simpler there: the
clipboard (xclip keeps owning a selection in the background, which an X client must otherwise
serve from an event loop of its own) and picture files (ImageMagick's `import` writes PNG).
"""

import contextlib
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, XK, error as xerror, protocol
from Xlib.display import Display
from Xlib.ext import xtest

from .waiting import wait_until

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

# Requests about a window that has gone meanwhile fail with one of these; the answer is then
# "nothing there".
GONE = (xerror.BadWindow, xerror.BadDrawable, xerror.BadMatch, xerror.BadValue)

MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L", "super": "Super_L"}
# The pause xdotool makes between two keys of one command, kept so that keys typed in a row
# reach the program as a quick typist's do.
KEY_DELAY = 0.012
# ICCCM's states of a top-level window, in WM_STATE and WM_CHANGE_STATE.
NORMAL_STATE = 1
ICONIC_STATE = 3


def program_environment(display=None):
    """The environment a client runs in: nothing from the caller's desktop session."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "WAYLAND_", "DBUS_", "XDG_", "SESSION_MANAGER"))}
    env.pop("DISPLAY", None)
    if display is not None:
        env["DISPLAY"] = display
    return env


def start_session_bus(env):
    """A session D-Bus of its own, run with `env`; returns the daemon and its address. Its
    services, the accessibility bus among them, keep their sockets in env's XDG_RUNTIME_DIR: a
    folder of the session's own, so that no other session on the machine meets them (without
    one, at-spi-bus-launcher puts its socket in ~/.cache/at-spi/, the same for every run)."""
    if not env.get("XDG_RUNTIME_DIR"):
        raise ValueError("a session bus needs a runtime folder of its own (XDG_RUNTIME_DIR)")
    read_end, write_end = os.pipe()
    bus = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
        pass_fds=(write_end,), env=env, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        return bus, read_line(read_end, 15, "dbus-daemon did not report its address")
    except BaseException:
        stop_process(bus)
        raise


def start_accessibility_bus(env, log_path):
    """The AT-SPI accessibility bus on the session bus that env's DBUS_SESSION_BUS_ADDRESS
    names, started at once and waited for; returns its launcher. Its log goes to `log_path`."""
    def log():
        try:
            with open(log_path, errors="replace") as file:
                return file.read()[-2000:]
        except OSError:
            return ""
    with open(log_path, "wb") as file:
        launcher = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
            stdin=subprocess.DEVNULL, stdout=file, stderr=file)

    def bus_up():
        if launcher.poll() is not None:
            raise RuntimeError("at-spi-bus-launcher ended early: " + log())
        return subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
            capture_output=True, timeout=10).returncode == 0
    if not wait_until(bus_up, timeout=15, interval=0.05):
        stop_process(launcher)
        raise RuntimeError("the accessibility bus did not come up: " + log())
    return launcher


def read_line(fd, timeout, failure):
    """Reads one line that a starting server writes to the pipe `fd`, within `timeout` s."""
    data = b""
    deadline = time.monotonic() + timeout
    with os.fdopen(fd, "rb", buffering=0) as pipe:
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], max(deadline - time.monotonic(), 0))
            chunk = pipe.read(256) if ready else b""
            if not chunk:
                raise RuntimeError(failure)
            data += chunk
    return data.decode().strip()


def stop_process(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class XSession:
    """Xvfb of `width` x `height` pixels at `dpi`, managed by openbox when `window_manager` is
    set, with a session D-Bus when `session_bus` or `accessibility` is set, and the
    accessibility bus when `accessibility` is."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT, dpi=96, window_manager=True,
                 accessibility=False, session_bus=False):
        self.width, self.height, self.dpi = width, height, dpi
        self.tmp = tempfile.mkdtemp(prefix="e2e-x-")
        self.runtime_dir = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.xvfb = self.openbox = self.bus = self.bus_launcher = None
        self.display = self.bus_address = None
        self.dpy = None
        self._atoms = {}
        try:
            self._start_xvfb()
            if window_manager:
                self._start_openbox()
            if accessibility or session_bus:
                self._start_session_bus()
            if accessibility:
                self._start_accessibility_bus()
        except BaseException:
            self.close()
            raise

    # -- starting and stopping ----------------------------------------------------------------

    def _start_xvfb(self):
        # With many servers starting and stopping side by side, one now and then reports its
        # number and still refuses connections; it is replaced by a new one.
        for _ in range(3):
            self._launch_xvfb()
            if wait_until(self._connect, timeout=5, interval=0.05):
                return
            stop_process(self.xvfb)
        raise RuntimeError("no reachable Xvfb: " + self._log("xvfb.log"))

    def _launch_xvfb(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.tmp, "xvfb.log"), "ab")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-dpi", str(self.dpi), "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        # Xvfb writes the number it found free once it listens.
        self.display = ":" + read_line(read_end, 15, "Xvfb did not report a display number: "
                                       + self._log("xvfb.log"))

    def _connect(self):
        if self.xvfb.poll() is not None:
            return False
        try:
            self.dpy = Display(self.display)
        except Exception:  # refused: Xlib raises its own kinds for each way of failing
            return False
        if not self.dpy.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.dpy.screen().root
        return True

    def _start_openbox(self):
        # An empty configuration folder makes openbox use its system-wide defaults (Alt+F4,
        # Alt+Space for the window menu); the C locale keeps the menu's "Close" under "c".
        config = os.path.join(self.tmp, "config")
        os.makedirs(config, exist_ok=True)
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

    def start_window_manager(self):
        """Starts openbox on a display that had none; it takes over the windows shown."""
        if not self.openbox:
            self._start_openbox()

    def stop_window_manager(self, crash=False):
        """Ends openbox, which leaves the windows to the display unframed; a crash leaves its
        properties on the root window behind."""
        if crash and self.openbox:
            self.openbox.kill()
            self.openbox.wait()
        stop_process(self.openbox)
        self.openbox = None

    def _wait_for_key_bindings(self):
        """The first key sent through XTEST switches the server to its keyboard's keymap;
        openbox then takes its key bindings anew and, meanwhile, lets keys such as Alt+F4 pass
        to the focused window. So a binding is tried until it works: Ctrl+Alt+Right leaves the
        first desktop, Ctrl+Alt+Left goes back to it (neither wraps around)."""
        def desktop():
            values = self.property(self.root.id, "_NET_CURRENT_DESKTOP")
            return values[0] if values else None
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
        check = self.property(self.root.id, "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and "Openbox" in self.window_name(check[0])

    def _start_session_bus(self):
        self.bus, self.bus_address = start_session_bus(self.environment())

    def _start_accessibility_bus(self):
        self.bus_launcher = start_accessibility_bus(self.environment(),
                                                    os.path.join(self.tmp, "at-spi.log"))

    def _log(self, name):
        try:
            with open(os.path.join(self.tmp, name), errors="replace") as file:
                return file.read()[-2000:]
        except OSError:
            return ""

    def environment(self):
        """What a client of this display (and of its D-Bus, if any) runs with."""
        env = program_environment(self.display)
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def close(self):
        if self.dpy:
            with contextlib.suppress(Exception):
                self.dpy.close()
            self.dpy = None
        for process in (self.bus_launcher, self.bus, self.openbox, self.xvfb):
            stop_process(process)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    @contextlib.contextmanager
    def window_manager_paused(self):
        """Holds openbox still, as a window manager under load would be: windows that are
        shown meanwhile are framed only afterwards."""
        os.kill(self.openbox.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            self.resume_window_manager()

    def resume_window_manager(self):
        """Lets openbox go on before window_manager_paused ends (from another thread, say)."""
        os.kill(self.openbox.pid, signal.SIGCONT)

    def run(self, *command, check=True, timeout=10):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(command, env=program_environment(self.display),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{command} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    # -- reading the display ------------------------------------------------------------------

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.dpy.intern_atom(name)
        return self._atoms[name]

    def _window(self, window):
        return self.dpy.create_resource_object("window", window)

    def property(self, window, name):
        """A window property's value (a list of numbers, or bytes for text); None where the
        window or the property is not there."""
        try:
            value = self._window(window).get_full_property(self.atom(name),
                                                           X.AnyPropertyType)
        except GONE:
            return None
        if value is None:
            return None
        return value.value if value.format == 8 else list(value.value)

    def window_name(self, window):
        """The caption: the UTF-8 _NET_WM_NAME, or else the Latin-1 WM_NAME."""
        name = self.property(window, "_NET_WM_NAME")
        if name is not None:
            return bytes(name).decode("utf-8", errors="replace")
        name = self.property(window, "WM_NAME")
        return bytes(name).decode("latin-1") if name is not None else ""

    def window_class(self, window):
        """WM_CLASS as (instance, class)."""
        value = self.property(window, "WM_CLASS")
        parts = bytes(value or b"").split(b"\0")
        return tuple(part.decode(errors="replace") for part in parts[:2])

    def window_pid(self, window):
        value = self.property(window, "_NET_WM_PID")
        return value[0] if value else None

    def client_windows(self):
        """The windows openbox manages, in the order it took them on; while no window manager
        runs, the top-level windows on the screen, in stacking order."""
        if self.openbox is None:
            return [window for window in self.children(self.root.id) if self.viewable(window)]
        return self.property(self.root.id, "_NET_CLIENT_LIST") or []

    def viewable(self, window):
        try:
            return self._window(window).get_attributes().map_state == X.IsViewable
        except GONE:
            return False

    def children(self, window):
        try:
            return [child.id for child in self._window(window).query_tree().children]
        except GONE:
            return []

    def parent(self, window):
        try:
            return self._window(window).query_tree().parent.id
        except GONE:
            return None

    def windows_on_screen(self, pid):
        """The windows of process `pid` on the screen, as the X server has them: the root's
        mapped children that are its own, those no window manager handles among them, and the
        clients of the window manager's frames that are."""
        found = []
        for child in self.children(self.root.id):
            if not self.viewable(child):
                continue
            found += [window for window in (child, *self.children(child))
                      if self.window_pid(window) == pid]
        return found

    def all_windows(self, window=None):
        """Every window below `window` (the root when None), parents before their children."""
        for child in self.children(self.root.id if window is None else window):
            yield child
            yield from self.all_windows(child)

    def search_by_caption(self, caption, visible=True):
        """Windows anywhere in the tree with exactly this caption; with `visible` only those
        on the screen."""
        return [window for window in self.all_windows()
                if self.window_name(window) == caption and (not visible or self.viewable(window))]

    def managed_windows(self, caption=None, pid=None):
        """Managed windows, optionally only those with this caption or of this process."""
        return [window for window in self.client_windows()
                if (caption is None or self.window_name(window) == caption
                    and self.viewable(window))
                and (pid is None or self.window_pid(window) == pid)]

    def focused_window(self):
        """The top-level window that has the keyboard: the window with the focus or the
        nearest of its ancestors that the window manager has taken on (marked WM_STATE), as
        xdotool's getwindowfocus reports it; 0 for none."""
        focus = self.dpy.get_input_focus().focus
        if isinstance(focus, int):  # None or PointerRoot
            return 0
        window = focus.id
        while window and window != self.root.id:
            if self.property(window, "WM_STATE") is not None:
                return window
            window = self.parent(window)
        return focus.id

    def active_window(self):
        value = self.property(self.root.id, "_NET_ACTIVE_WINDOW")
        return value[0] if value else 0

    def geometry(self, window):
        """The window's rectangle on the screen, without its border: x, y, width, height; None
        where the window has gone."""
        try:
            native = self._window(window)
            geometry = native.get_geometry()
            border = geometry.border_width
            origin = self.root.translate_coords(native, -border, -border)
        except GONE:
            return None
        return origin.x, origin.y, geometry.width, geometry.height

    def client_rect(self, window):
        """The client area on the screen: x, y, width, height."""
        return self.geometry(window)

    def frame_window(self, window):
        """The window manager's frame around `window`: its ancestor that is a child of the
        root (the window itself where it has no frame)."""
        current = window
        for _ in range(10):
            parent = self.parent(current)
            if parent is None:
                return None
            if parent == self.root.id:
                return current
            current = parent
        return None

    def outer_rect(self, window):
        """The window's rectangle with its frame: x, y, width, height."""
        frame = self.frame_window(window)
        return self.geometry(frame) if frame else None

    def frame_extents(self, window):
        """left, right, top, bottom as the window manager announces them."""
        values = self.property(window, "_NET_FRAME_EXTENTS")
        return tuple(values) if values and len(values) == 4 else None

    def close_button_centre(self, window):
        """The close button of openbox's title bar: at the frame's top-right corner, a square
        button about as high as the title bar. A window just taken on may not have its title
        bar yet, or may still be moved (the program centres it once framed): the frame must
        agree with the extents openbox announces and hold still for two looks in a row."""
        def look():
            client, frame = self.client_rect(window), self.outer_rect(window)
            extents = self.frame_extents(window)
            if not (client and frame and extents):
                return None
            left, right, top, bottom = extents
            framed = (client[0] - left, client[1] - top, client[2] + left + right,
                      client[3] + top + bottom) == frame and top > 4
            return (frame, top) if framed else None
        previous = [None]

        def still():
            current = look()
            stable, previous[0] = current is not None and current == previous[0], current
            return stable
        wait_until(still, timeout=5, interval=0.05)
        (x, y, width, _), title = previous[0] or (self.outer_rect(window),
                                                  self.frame_extents(window)[2])
        return x + width - title // 2, y + title // 2

    def overlay_shown(self):
        """Whether openbox shows something of its own, a menu or a popup: a mapped child of the
        root that frames no client."""
        frames = {self.frame_window(window) for window in self.client_windows()}
        frames.update(self.property(self.root.id, "_NET_SUPPORTING_WM_CHECK") or [])
        for window in self.children(self.root.id):
            if window in frames or not self.viewable(window):
                continue
            geometry = self.geometry(window)
            if geometry and geometry[2] > 20:
                return True
        return False

    def pixels(self, rect):
        """The screen's pixels inside `rect` as rows of (r, g, b)."""
        x, y, width, height = rect
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        # A 24-bit screen stores a pixel in 32 bits, blue first.
        stride = len(data) // height
        return [[(data[row * stride + column * 4 + 2], data[row * stride + column * 4 + 1],
                  data[row * stride + column * 4]) for column in range(width)]
                for row in range(height)]

    def settled_pixels(self, window, timeout=5):
        """The window's client rectangle and its pixels once they show what the window draws: a
        window that has just been mapped may still show what was underneath, or be moved once
        more, so rectangle and pixels must be the same in two looks in a row. Returns the last
        look; `settled` is False where they did not settle within `timeout` seconds."""
        last = [None]

        def still():
            rect = self.client_rect(window)
            look = (rect, self.pixels(rect)) if rect else None
            same, last[0] = look is not None and look == last[0], look
            return same
        settled = wait_until(still, timeout, interval=0.05)
        rect, pixels = last[0] or (None, None)
        return rect, pixels, settled

    def screenshot(self, path, window=None):
        """Writes the screen (or one window with what lies inside it) to a picture file."""
        self.run("import", "-window", "root" if window is None else str(window), path)

    # -- a person's input ---------------------------------------------------------------------

    def pointer(self):
        reply = self.root.query_pointer()
        return reply.root_x, reply.root_y

    def window_at_pointer(self):
        """The child of the root under the pointer (a window manager's frame, say); 0 for
        none."""
        child = self.root.query_pointer().child
        return child.id if child else 0

    def move_pointer(self, x, y):
        xtest.fake_input(self.dpy, X.MotionNotify, x=x, y=y)
        self.dpy.sync()
        if not wait_until(lambda: self.pointer() == (x, y), timeout=5):
            raise RuntimeError(f"the pointer did not get to {x}, {y}")

    def press_button(self, button=1):
        """A press and release of a mouse button where the pointer is."""
        xtest.fake_input(self.dpy, X.ButtonPress, button)
        xtest.fake_input(self.dpy, X.ButtonRelease, button)
        self.dpy.sync()

    def click(self, x, y):
        self.move_pointer(x, y)
        self.press_button()

    def _keycode(self, name):
        keysym = XK.string_to_keysym(MODIFIERS.get(name.lower(), name))
        keycode = self.dpy.keysym_to_keycode(keysym) if keysym else 0
        if not keycode:
            raise ValueError(f"no key {name!r} on the display's keyboard")
        return keycode

    def key(self, *keys, delay=KEY_DELAY):
        """Types keys one after the other, each written as xdotool writes them ("Return",
        "alt+F4", "ctrl+alt+Right"): the modifiers are held while the key goes down and up."""
        for number, key in enumerate(keys):
            if number:
                time.sleep(delay)
            codes = [self._keycode(part) for part in key.split("+")]
            for code in codes:
                xtest.fake_input(self.dpy, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(self.dpy, X.KeyRelease, code)
            self.dpy.sync()

    def park_pointer(self):
        """Moves the pointer to the screen's corner, away from every window's hover effects."""
        self.move_pointer(0, 0)

    def activate(self, window, timeout=5):
        """Asks the window manager to raise and focus `window`, as a pager does, and waits
        until it is the active window."""
        self._ask_active(window)
        if not wait_until(lambda: self.active_window() == window, timeout=timeout):
            raise RuntimeError(f"window {window} did not become the active window")

    def minimised(self, window):
        """Whether the window manager keeps `window` minimised (ICCCM's IconicState in
        WM_STATE) and off the screen."""
        state = self.property(window, "WM_STATE")
        return bool(state) and state[0] == ICONIC_STATE and not self.viewable(window)

    def minimise(self, window, timeout=5):
        """Asks the window manager to minimise `window`, as its title button, xdotool's
        windowminimize and a task bar do (ICCCM's WM_CHANGE_STATE to IconicState), and waits
        until it is off the screen."""
        message = protocol.event.ClientMessage(
            window=self._window(window), client_type=self.atom("WM_CHANGE_STATE"),
            data=(32, [ICONIC_STATE, 0, 0, 0, 0]))
        self.root.send_event(message,
                             event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.dpy.sync()
        if not wait_until(lambda: self.minimised(window), timeout=timeout):
            raise RuntimeError(f"window {window} was not minimised")

    def restore(self, window, timeout=5):
        """Brings a minimised `window` back as a task bar or `wmctrl -a` does (_NET_ACTIVE_WINDOW
        from a pager) and waits until it is on the screen again, in the normal state."""
        self._ask_active(window)
        if not wait_until(lambda: (self.property(window, "WM_STATE") or [None])[0]
                          == NORMAL_STATE and self.viewable(window), timeout=timeout):
            raise RuntimeError(f"window {window} was not restored")

    def _ask_active(self, window):
        message = protocol.event.ClientMessage(
            window=self._window(window), client_type=self.atom("_NET_ACTIVE_WINDOW"),
            data=(32, [2, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(message,
                             event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.dpy.sync()

    def set_clipboard(self, text):
        # xclip stays in the background holding the selection until someone else takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                       env=program_environment(self.display), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=True)

    def clipboard(self, timeout=3):
        """The clipboard's text; None where its owner does not hand it over in time (Wine's
        clipboard, on a busy machine, has been seen to hold a request for over ten seconds)."""
        try:
            return self.run("xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o",
                            check=False, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
