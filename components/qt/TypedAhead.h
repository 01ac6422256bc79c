// Keys typed right after the key that answers a box, on X11.
#pragma once

class QWidget;

namespace comp::qt {

// Called as `box` is answered, before it goes: the keyboard goes to `window`, the window the box
// blocked, at once, and the keys the server sent to the box meanwhile follow it there. They reach
// the window in their order once it is active again, so that a mnemonic typed ahead clicks its
// button and a Tab moves on (docs/DESIGN.md, "Keys typed ahead"). Does nothing off X11.
void HandKeysOn(QWidget& box, QWidget& window);

} // namespace comp::qt
