// Conversions from the layer's values to Qt's, shared by the toolkit part's sources.
#pragma once

#include "Components.h"
#include "Text.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace comp::qt {

// Decodes Windows-1252; a carriage return (or CR LF) becomes the line break Qt draws.
QString ToQString(const Text& text);
QFont ToQFont(const TFont& font);
QColor ToQColor(TColor color);

} // namespace comp::qt

namespace comp::backend {
// Makes each form's window a frame to assistive technology; once, when the toolkit starts.
void InstallFormAccessibility();
} // namespace comp::backend
