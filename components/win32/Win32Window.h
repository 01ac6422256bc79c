// The native window of a form, shared by the toolkit part's sources.
#pragma once

#include "core/MessagePresenter.h"
#include "core/Toolkit.h"
#include "win32/Win32Support.h"

#include <memory>

namespace comp::win32 {

// The window procedure of the form class.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The native window of a form (Win32Window.cpp) and the boxes (Win32Dialogs.cpp).
std::unique_ptr<NativeWindow> CreateWindow(const TForm& form, FormEvents& events);
std::unique_ptr<MessagePresenter> CreatePresenter();

} // namespace comp::win32
