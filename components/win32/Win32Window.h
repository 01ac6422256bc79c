// The window classes of the layer's forms and panels, shared by the toolkit part's sources.
#pragma once

#include "Win32Support.h"

namespace comp::win32 {

// Registers the classes of forms and panels for as long as it exists. Forms show the program's
// icon, the resource MAINICON, where the executable has one.
class WindowClasses {
public:
    explicit WindowClasses(HINSTANCE instance);
    WindowClasses(const WindowClasses&) = delete;
    WindowClasses& operator=(const WindowClasses&) = delete;
    ~WindowClasses();

private:
    HINSTANCE instance_;
};

// Whether `window` is the window of one of the layer's forms.
bool IsForm(HWND window);

} // namespace comp::win32
