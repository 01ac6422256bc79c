"""The program's accessibility tree as a screen reader reads it over AT-SPI (pyatspi, from
Debian's python3-pyatspi). pyatspi finds the session's buses when it is first imported, so a
test module imports this only once DISPLAY and DBUS_SESSION_BUS_ADDRESS name its session."""

import pyatspi
from gi.repository import Atspi, GLib

from .waiting import wait_until

# libatspi's own time limits for a reply, in milliseconds: for any program, and the grace a
# program that has just started gets.
TIMEOUTS = (800, 15000)


def children(accessible):
    return [child for child in (accessible.getChildAtIndex(index)
                                for index in range(accessible.childCount)) if child is not None]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def states(accessible):
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def wait_states(accessible, wanted, timeout=5):
    """Waits until the accessible has all the states in `wanted`, as a screen reader sees them
    settle: a window is shown before the window manager activates it, and its focus arrives
    after that. Returns the states last read, for the caller to check and to report."""
    last = set()

    def arrived():
        last.clear()
        last.update(states(accessible))
        return set(wanted) <= last
    wait_until(arrived, timeout)
    return set(last)


def showing(accessible):
    return {"showing", "visible"} <= states(accessible)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def application_of(pid):
    """The AT-SPI application of the process `pid`, or None while it has not registered."""
    for application in children(pyatspi.Registry.getDesktop(0)):
        try:
            if application.get_process_id() == pid:
                return application
        except Exception:  # an application that ended while being asked
            continue
    return None


def windows(application, roles):
    """The application's top-level windows of these roles that are on the screen."""
    found = []
    for child in children(application):
        try:
            if child.getRoleName() in roles and showing(child):
                found.append(child)
        except Exception as error:  # GLib.Error: a window closing as it is asked, gone
            if "No such object" not in str(error):
                raise
    return found


def press_action(accessible):
    """The accessible action that presses a button: the action interface, the action's index
    and the names of all its actions."""
    action = accessible.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    index = next(index for index, name in enumerate(names) if name in ("Press", "Click"))
    return action, index, names


def press(accessible, reply_ms=None):
    """Runs the accessible action that presses a button, as a screen reader's user does. With
    `reply_ms`, a reply that does not come within that time is not waited for: a press that opens
    a box may be answered only once the box is closed, and the box is there meanwhile."""
    action, index, names = press_action(accessible)
    if reply_ms is not None:
        Atspi.set_timeout(reply_ms, 0)
    try:
        if not action.doAction(index):
            raise AssertionError(f"{accessible.name!r} refused its {names[index]} action")
    except GLib.Error as error:
        if reply_ms is None or "reply" not in str(error):
            raise
    finally:
        if reply_ms is not None:
            Atspi.set_timeout(*TIMEOUTS)
