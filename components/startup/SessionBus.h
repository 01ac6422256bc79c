// The D-Bus session bus, which Qt's accessibility bridge connects to when the first window is
// shown: screen readers find the program's accessibility tree through it.
#pragma once

namespace comp::startup {

// Where no session bus runs, libdbus would "autolaunch" one for the X display: it forks and
// runs dbus-launch, which starts a bus of its own for the display, or fails where it is not
// installed. No screen reader listens on a bus that did not exist, and the fork holds back the
// first window by milliseconds. So where libdbus would find no bus, it is told that there is
// none (DBUS_SESSION_BUS_ADDRESS=disabled:). Where a bus is known, from the environment, the
// runtime folder's socket or dbus-launch's registration on the display, nothing changes. The
// display is asked only where a dbus-launch is installed.
// Call it before Qt starts, while the process has one thread, since it sets the environment.
void DeclineBusAutolaunch();

} // namespace comp::startup
