// Builds a form's native window from its component tree, once, when the application adds it.
#pragma once

#include "core/Components.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp {

// Walks the tree, a parent before what it holds, and settles for every control what the
// toolkit is not to decide: its parent, the font it shows, whether it sizes itself to its text,
// its place in the tab sequence, whether it is a heading, the caption it shows and the colour
// behind it (docs/DESIGN.md, "The core and the
// toolkit interface"). Every input of the window reports to `events`.
std::unique_ptr<NativeWindow> BuildWindow(Toolkit& toolkit, TForm& form, FormEvents& events);

// A panel that shows nothing but its caption heads the window; one that holds controls, or
// shows no caption, only groups.
bool IsHeading(const TControl& control);

// Whether a '&' in the control's caption marks the letter that Alt reaches: a button's and a
// group box's do; a label, a panel and the rest show theirs as written.
bool MarksAccelerator(const TControl& control);
// The caption as the control shows it (ControlPlacement::caption).
CaptionParts ShownCaption(const TControl& control);
// Whether the control fills its area with its own Color (a panel, a group box); a label and a
// button show their parent's.
bool FillsBackground(const TControl& control);

} // namespace comp
