#include "QtSupport.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace comp::qt {

QString ToQString(const Text& text)
{
    return QString::fromStdU16String(text.ToUtf16(u"\n"));
}

QFont ToQFont(const TFont& font)
{
    QFont result(ToQString(font.Name));
    result.setStyleHint(QFont::SansSerif);
    // A negative height is the em in pixels; a positive one the cell, about 1.15 em for the
    // sans-serif faces these descriptions use.
    const long long height = font.Height;
    const long long pixels
        = height < 0 ? -height : std::llround(static_cast<double>(height) / 1.15);
    // Beyond a few thousand pixels Qt draws nothing sensible; a broken description gets that.
    result.setPixelSize(static_cast<int>(std::clamp(pixels, 1LL, 4096LL)));
    result.setBold(font.Style.Contains(TFontStyle::fsBold));
    result.setItalic(font.Style.Contains(TFontStyle::fsItalic));
    result.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
    result.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeOut));
    return result;
}

QColor ToQColor(TColor color)
{
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case TColor::clBtnFace:
        return palette.color(QPalette::Button);
    case TColor::clWindowText:
        return palette.color(QPalette::WindowText);
    case TColor::clWindow:
        return palette.color(QPalette::Base);
    case TColor::clBlack:
        return Qt::black;
    case TColor::clWhite:
        return Qt::white;
    case TColor::clNavy:
        break;
    }
    return QColor(0x00, 0x00, 0x80);
}

} // namespace comp::qt
