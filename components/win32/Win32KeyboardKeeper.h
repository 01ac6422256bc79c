// Keys typed while a box goes reach the form the box hands back to, also under Wine
// (docs/DESIGN.md, "The Win32 part").
#pragma once

#include "win32/Win32Support.h"

namespace comp::win32 {

// Called as `box` is answered, before it hides: under Wine, a window of the program that no
// window manager handles takes the X input focus from the box and keeps it until the box's
// owner has been active and the keyboard quiet for a moment, so that no key typed meanwhile
// falls to the window manager. Elsewhere, and for a box without an owner, nothing.
void HoldKeyboard(HWND box);

// Called once `box` has hidden: makes its owner active again if the keyboard is held for it.
// The X input focus stays where HoldKeyboard put it; keys go to the owner's focused control.
void HandKeyboardBack(HWND box);

} // namespace comp::win32
