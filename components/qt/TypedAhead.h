// Input that comes right after the key or click that answers a box.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace comp {
class FormEvents;
}

namespace comp::qt {

// Called as `box` is answered, before it goes: the keyboard goes to `window`, the window the box
// blocked, at once, and the keys the server sent to the box meanwhile follow it there. They reach
// the window in their order once it is active again, so that a mnemonic typed ahead clicks its
// button and a Tab moves on (docs/DESIGN.md, "Keys typed ahead"). Does nothing off X11.
void HandKeysOn(QWidget& box, QWidget& window);

// Whether the box the user has just answered is off the screen but its loop is still ending:
// the application counts it open, so `events` refuses a click, and no box is on the screen.
bool AnsweredBoxEnding(const FormEvents& events);

// Called where `events` has refused a click that came while AnsweredBoxEnding(): `click` is tried
// again from the event loop once the box's loop has ended and the handler that showed it has
// returned; where the next box of a round is on the screen by then, the click came too early for
// it and is dropped (docs/DESIGN.md, "Keys typed ahead"). Nothing runs once `context` is gone.
void ClickOnceTheBoxHasEnded(
    QObject& context, const FormEvents& events, std::function<void()> click);

} // namespace comp::qt
