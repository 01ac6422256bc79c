// The D-Bus session bus, which Qt's accessibility bridge connects to when the first window is
// shown: screen readers find the program's accessibility tree through it.
#pragma once

namespace comp::startup {

// Where libdbus would find no session bus (in the environment, the runtime folder's socket or
// dbus-launch's registration on the display, asked only where a dbus-launch is installed), tells
// it there is none, DBUS_SESSION_BUS_ADDRESS=disabled:, so that it autolaunches none
// (docs/DESIGN.md, "The start on Linux"). Call it before Qt starts, while the process has one
// thread, since it sets the environment.
void DeclineBusAutolaunch();

} // namespace comp::startup
