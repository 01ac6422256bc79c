"""The program on Wayland: weston's headless compositor and Qt's Wayland platform, with no X
server anywhere. It starts at its outer size under the desktop's app id, every box it opens is a
child of the window it blocks and is answered, and the close button ends it with exit code 0.

Nothing outside a Wayland compositor can type or click into its clients, and weston 10 ships no
tool that would; so the buttons are pressed through AT-SPI, as a screen reader's user presses
them. What the program asks of the compositor (its toplevels with their titles, app ids and
parents, and each one's window geometry, the outer size with the frame Qt draws) is read from
the program's own record of its protocol requests (WAYLAND_DEBUG=1, written by libwayland to its
stderr): weston 10 has no way to tell another client about its windows.

The session has a D-Bus and an accessibility bus of its own, with their sockets in its own runtime
folder, as the X sessions have. Needs weston, qt6-wayland, dbus-daemon, at-spi2-core and Debian's
python3 with python3-pyatspi."""

import dataclasses
import os
import re
import shutil
import subprocess
import tempfile
import time

import harness
from harness import facts
from harness.xsession import (program_environment, start_accessibility_bus, start_session_bus,
                               stop_process)

SCREEN = (1280, 1024)
# How long a window is watched for the program placing or sizing it again by itself; longer
# than the period at which a centring loop would retry.
QUIET = 1.5

session = None
app_id = None  # the menu entry's name, which the program gives as its app id
# A press that opens a box is answered once the box closes; a second for the reply, even from a
# program that has only just started, is all a test waits.
REPLY_MS = 1000
atspi = None  # harness.atspi, once the session's buses are known


class WestonSession:
    """weston's headless compositor on a socket and runtime folder of its own."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.tmp = tempfile.mkdtemp(prefix="e2e-wayland-")
        self.runtime_dir = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.socket = "wayland-demo"
        self.log_path = os.path.join(self.tmp, "weston.log")
        env = program_environment()
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        with open(self.log_path, "wb") as log:
            self.weston = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
                 f"--width={width}", f"--height={height}", "--idle-time=0", "--no-config"],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def listening():
            if self.weston.poll() is not None:
                raise RuntimeError("weston ended early: " + self.log())
            return os.path.exists(os.path.join(self.runtime_dir, self.socket))
        if not harness.wait_until(listening, timeout=15, interval=0.05):
            self.close()
            raise RuntimeError("weston did not open its socket: " + self.log())
        # The session's D-Bus and accessibility bus, whose sockets are in the runtime folder of
        # this session alone.
        self.bus = self.bus_launcher = None
        try:
            self.bus, self.bus_address = start_session_bus(env)
            self.bus_launcher = start_accessibility_bus(
                dict(env, DBUS_SESSION_BUS_ADDRESS=self.bus_address),
                os.path.join(self.tmp, "at-spi.log"))
        except BaseException:
            self.close()
            raise

    def log(self):
        with open(self.log_path, errors="replace") as file:
            return file.read()[-2000:]

    def environment(self):
        """What a Wayland client of this compositor runs with: no X display, the session's
        D-Bus (and through it the accessibility bus)."""
        env = program_environment()
        env.update(XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=self.socket,
                   QT_QPA_PLATFORM="wayland", DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        return env

    def close(self):
        for process in (getattr(self, "bus_launcher", None), getattr(self, "bus", None),
                        self.weston):
            stop_process(process)
        shutil.rmtree(self.tmp, ignore_errors=True)


def setUpModule():
    global session, atspi, app_id
    app_id = desktop_entry_id(harness.OPTIONS.desktop_entries)
    session = harness.DisplayTestCase.session = WestonSession(*SCREEN)
    # This process is the screen reader: its AT-SPI client must find the session's buses,
    # which it looks up when pyatspi is first imported.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.bus_address
    from harness import atspi as module
    atspi = module


def tearDownModule():
    if session:
        session.close()


# -- what the program asked of the compositor ------------------------------------------------

REQUEST = re.compile(r"^\[\s*[\d.]+\]\s+->\s+(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
OBJECT = re.compile(r"(\w+)@(\d+)")


@dataclasses.dataclass
class Toplevel:
    """One xdg_toplevel of the program, as its requests made it."""
    surface: int  # its wl_surface
    title: str | None = None
    app_id: str | None = None
    parent: "Toplevel | None" = None
    parent_when_mapped: "Toplevel | None" = None
    mapped: bool = False  # a buffer was attached: the compositor shows it
    sizes: list = dataclasses.field(default_factory=list)  # each set_window_geometry's size
    destroyed: bool = False


def string_argument(arguments):
    return arguments[1:-1] if arguments.startswith('"') else None


def toplevels(log):
    """Every toplevel the program made, in order, from its protocol log. Object ids are reused
    once destroyed, so they are followed as the requests come."""
    made = []
    xdg_surfaces = {}  # xdg_surface id -> its wl_surface id, then its toplevel
    live = {}  # xdg_toplevel id -> Toplevel
    by_xdg_surface = {}
    by_wl_surface = {}
    for line in log.splitlines():
        match = REQUEST.match(line)
        if not match:
            continue
        interface, object_id, request, arguments = match.groups()
        object_id = int(object_id)
        objects = [(name, int(number)) for name, number in OBJECT.findall(arguments)]
        if interface == "xdg_wm_base" and request == "get_xdg_surface":
            xdg_surfaces[objects[0][1]] = objects[1][1]
        elif interface == "xdg_surface" and request == "get_toplevel":
            toplevel = Toplevel(surface=xdg_surfaces[object_id])
            made.append(toplevel)
            live[objects[0][1]] = by_xdg_surface[object_id] = toplevel
            by_wl_surface[toplevel.surface] = toplevel
        elif interface == "xdg_surface" and request == "set_window_geometry":
            if object_id in by_xdg_surface:
                _, _, width, height = (int(value) for value in arguments.split(","))
                by_xdg_surface[object_id].sizes.append((width, height))
        elif interface == "xdg_surface" and request == "destroy":
            by_xdg_surface.pop(object_id, None)
        elif interface == "wl_surface" and request == "attach" and object_id in by_wl_surface:
            toplevel = by_wl_surface[object_id]
            if not toplevel.mapped and objects:
                toplevel.mapped = True
                toplevel.parent_when_mapped = toplevel.parent
        elif interface == "xdg_toplevel" and object_id in live:
            toplevel = live[object_id]
            if request == "set_title":
                toplevel.title = string_argument(arguments)
            elif request == "set_app_id":
                toplevel.app_id = string_argument(arguments)
            elif request == "set_parent":
                toplevel.parent = live.get(objects[0][1]) if objects else None
            elif request == "destroy":
                toplevel.destroyed = True
                del live[object_id]
                by_wl_surface.pop(toplevel.surface, None)
    return made


class WaylandTest(harness.DisplayTestCase):

    def failure_screenshot(self, what):
        # weston's headless output takes no pictures for another client; its log instead.
        return "(no picture on Wayland) weston's log: " + session.log()

    def start_on_wayland(self, name=None):
        program = self.start(name=name, env={"WAYLAND_DEBUG": "client",
                                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        application = harness.wait_until(lambda: atspi.application_of(program.pid), timeout=10)
        self.assertIsNotNone(application, "the program did not register with AT-SPI; stderr: "
                             + program.stderr()[-2000:])
        frames = harness.wait_until(
            lambda: atspi.windows(application, ("frame",)), timeout=10)
        self.assertEqual([frame.name for frame in frames], [facts.MAIN_CAPTION])
        return program, application, frames[0]

    def main_toplevel(self, program):
        """The main window's toplevel once it has its outer size."""
        def sized():
            made = [toplevel for toplevel in toplevels(program.stderr())
                    if toplevel.title == facts.MAIN_CAPTION]
            if made and made[0].mapped and made[0].sizes[-1:] == [facts.OUTER_SIZE]:
                return made[0]
            return None
        toplevel = harness.wait_until(sized, timeout=5)
        if toplevel is None:
            made = toplevels(program.stderr())
            self.fail(f"no main window of outer size {facts.OUTER_SIZE}: {made}")
        return toplevel

    def control(self, frame, name):
        caption = facts.CONTROL[name].caption
        found = [item for item in atspi.descendants(frame) if item.name == caption]
        self.assertEqual(len(found), 1, f"controls named {caption!r}")
        return found[0]

    def test_window_starts_at_its_outer_size_under_the_desktop_entrys_id_and_stays(self):
        program, application, _ = self.start_on_wayland()
        main = self.main_toplevel(program)
        self.assertEqual(main.app_id, app_id)
        self.assertIsNone(main.parent)
        requests = len(main.sizes)
        # A Wayland client cannot place its window: it neither tries nor keeps resizing it.
        time.sleep(QUIET)
        main = self.main_toplevel(program)
        self.assertEqual(len(main.sizes), requests, f"sized again and again: {main.sizes}")
        self.assertEqual([toplevel.title for toplevel in toplevels(program.stderr())],
                         [facts.MAIN_CAPTION], "no other window opens")
        self.assertEqual(atspi.windows(application, ("alert", "dialog")), [])
        self.assertTrue(program.running())

    def test_each_button_opens_its_boxes_each_a_child_of_the_window_it_blocks(self):
        for button in facts.BOXES_OF:
            with self.subTest(button=button):
                program, application, frame = self.start_on_wayland(button)
                self.main_toplevel(program)
                atspi.press(self.control(frame, button), reply_ms=REPLY_MS)
                seen = []
                for expected in self.options.boxes_of(button):
                    def new_box():
                        boxes = [box for box in atspi.windows(application, ("alert", "dialog"))
                                 if box not in seen]
                        return boxes[0] if boxes else None
                    box = harness.wait_until(new_box, timeout=5)
                    self.assertIsNotNone(box, f"box {len(seen) + 1} did not open")
                    seen.append(box)
                    self.assertEqual(box.name, expected.caption)
                    texts = [item.name for item in atspi.descendants(box)
                             if item.getRoleName() == "label" and atspi.showing(item)]
                    if expected.text is not None:
                        self.assertEqual(texts, [expected.text])
                    ok = next(item for item in atspi.descendants(box)
                              if item.getRoleName() == "push button")
                    self.assertEqual(ok.name, "OK")
                    atspi.press(ok, reply_ms=REPLY_MS)
                    gone = harness.wait_until(
                        lambda: box not in atspi.windows(application, ("alert", "dialog")), 5)
                    self.assertTrue(gone, "the box stayed open after its OK was pressed")
                time.sleep(0.5)  # a further box has had its chance
                self.assertEqual(atspi.windows(application, ("alert", "dialog")), [],
                                 "a further box opened")
                main, *boxes = toplevels(program.stderr())
                self.assertEqual(main.title, facts.MAIN_CAPTION)
                self.assertEqual([toplevel.title for toplevel in boxes],
                                 [box.caption for box in self.options.boxes_of(button)])
                for toplevel in boxes:
                    self.assertTrue(toplevel.mapped)
                    self.assertIs(toplevel.parent_when_mapped, main,
                                  "a box is shown as a child of the main window")
                    self.assertEqual(toplevel.app_id, app_id)
                    self.assertTrue(toplevel.destroyed, "an answered box is gone")
                self.assertTrue(program.running())
                program.kill()

    def test_schliessen_ends_the_program_with_exit_code_0(self):
        program, _, frame = self.start_on_wayland()
        self.main_toplevel(program)
        atspi.press(self.control(frame, "BitBtnSchliessen"), reply_ms=REPLY_MS)
        self.assert_exits_cleanly(program)
        self.assertTrue(all(toplevel.destroyed for toplevel in toplevels(program.stderr())))


def desktop_entry_id(folder):
    """The id of the one menu entry in `folder`: its file name without ".desktop"."""
    entries = [name for name in os.listdir(folder) if name.endswith(".desktop")]
    if len(entries) != 1:
        raise RuntimeError(f"not one menu entry in {folder}: {entries}")
    return entries[0].removesuffix(".desktop")


if __name__ == "__main__":
    harness.main("desktop-entries")
