// The toolkit on the Win32 API, for the program's shell to choose; the header names no Win32
// type.
//
// Does not honour of a box's description: its buttons' captions (MessageBoxW shows Windows' own,
// in the system's language), a set of buttons other than OK, OK and Cancel, Yes and No, Yes, No
// and Cancel (the smallest of them that holds it, with Windows' Escape for it), the text's width
// (Windows wraps it) and the icon's name (assistive technology reads Windows' own).
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::win32 {

// Windows draw their icon from the executable's resource MAINICON, which is drawn from the same
// picture as `icon`.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::win32
