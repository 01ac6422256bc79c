// The native window of a form, shared by the toolkit part's sources.
#pragma once

#include "Win32Support.h"

namespace comp::win32 {

// The window procedure of the form class.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

} // namespace comp::win32
