// Conversions from the layer's values to Qt's, shared by the toolkit part's sources.
#pragma once

#include "Components.h"
#include "Resources.h"
#include "Text.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QWidget;

namespace comp::qt {

// Decodes Windows-1252; a carriage return (or CR LF) becomes the line break Qt draws.
QString ToQString(const Text& text);
QFont ToQFont(const TFont& font);
QColor ToQColor(TColor color);
// One of the layer's glyph pictures as an icon, also enlarged pixel by pixel for screens of twice
// the resolution, so that it stays sharp and looks as the Win32 part draws it.
QIcon ToQIcon(const IconImage& picture);

} // namespace comp::qt

namespace comp::backend {
// Makes each form's window a frame to assistive technology; once, when the toolkit starts.
void InstallFormAccessibility();
} // namespace comp::backend
