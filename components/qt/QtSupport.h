// Conversions from the layer's values to Qt's, and the pieces the toolkit part's sources share.
#pragma once

#include "core/Components.h"
#include "core/Resources.h"
#include "core/Text.h"
#include "core/Toolkit.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <memory>

class QWidget;

namespace comp::qt {

// Decodes Windows-1252; a carriage return (or CR LF) becomes the line break Qt draws.
QString ToQString(const Text& text);
QFont ToQFont(const TFont& font);
QColor ToQColor(TColor color);
// One of the layer's glyph pictures as an icon, also enlarged pixel by pixel for screens of twice
// the resolution, so that it stays sharp and looks as the Win32 part draws it.
QIcon ToQIcon(const IconImage& picture);

// Makes each form's window a frame, and each button a button that presses at once, to assistive
// technology; once, when the toolkit starts.
void InstallAccessibility();

// The native window of a form (QtWindow.cpp) and the boxes (QtDialogs.cpp).
std::unique_ptr<NativeWindow> CreateWindow(const TForm& form, FormEvents& events);
std::unique_ptr<MessagePresenter> CreatePresenter();

} // namespace comp::qt
