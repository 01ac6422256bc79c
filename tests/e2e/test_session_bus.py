"""Where no D-Bus session bus runs, the program does not have libdbus start one for the display:
dbus-launch, the autolaunch helper, is never run, and no fork holds back the first window. Where
a bus is known, from the environment or from dbus-launch's registration on the display, libdbus
is left to find it as before, so that screen readers reach the program.

A dbus-launch of the test's own, first on PATH, notes each time it is run; libdbus looks there
when the installed one is missing, so the test needs a machine without dbus-x11."""

import os
import pwd
import stat
import tempfile
import unittest

from Xlib import X

import harness

setUpModule, tearDownModule = harness.display_fixture()

FAKE_DBUS_LAUNCH = """#!/bin/sh
echo "$@" >> "$0.calls"
exit 1
"""


def machine_id():
    for path in ("/var/lib/dbus/machine-id", "/etc/machine-id"):
        try:
            with open(path) as file:
                if identifier := file.read().strip():
                    return identifier
        except OSError:
            pass
    return None


# Each case: whether a bus is registered on the display as dbus-launch registers one, further
# environment variables, and whether libdbus is to autolaunch.
CASES = {
    "no session bus anywhere": (False, {}, False),
    "a bus dbus-launch registered on the display": (True, {}, True),
    "autolaunch asked for in the environment": (False,
                                                 {"DBUS_SESSION_BUS_ADDRESS": "autolaunch:"}, True),
}


@unittest.skipIf(os.path.exists("/usr/bin/dbus-launch"),
                 "libdbus would run the installed dbus-launch, not the test's")
@unittest.skipIf(machine_id() is None, "without a machine id libdbus never autolaunches")
class SessionBusTest(harness.DisplayTestCase):

    def test_dbus_launch_runs_only_where_a_bus_can_be_found(self):
        selection = (f"_DBUS_SESSION_BUS_SELECTION_{pwd.getpwuid(os.getuid()).pw_name}"
                     f"_{machine_id()}")
        for case, (registered, extra, autolaunch) in CASES.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                fake = os.path.join(folder, "dbus-launch")
                with open(fake, "w") as file:
                    file.write(FAKE_DBUS_LAUNCH)
                os.chmod(fake, stat.S_IRWXU)
                owner = self.register_bus(selection) if registered else None
                env = {"PATH": folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                       **extra}
                program = self.start_shown(name=case, env=env)
                ran = os.path.exists(fake + ".calls")
                self.assertEqual(ran, autolaunch, "dbus-launch was run" if ran
                                 else "dbus-launch was not run")
                if ran:
                    with open(fake + ".calls") as file:
                        self.assertIn("--autolaunch", file.read())
                program.kill()
                if owner:
                    owner.destroy()
                    self.session.dpy.sync()

    def register_bus(self, selection):
        """Owns the selection through which dbus-launch finds the bus it started for the
        display, as a window that the caller destroys."""
        owner = self.session.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        owner.set_selection_owner(self.session.dpy.intern_atom(selection), X.CurrentTime)
        self.session.dpy.sync()
        return owner


if __name__ == "__main__":
    harness.main()
