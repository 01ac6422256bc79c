// The toolkit on the Win32 API, for the program's shell to choose; the header names no Win32
// type.
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::win32 {

// Windows draw their icon from the executable's resource MAINICON, which is drawn from the same
// picture as `icon`.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::win32
