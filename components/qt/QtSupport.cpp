#include "qt/QtSupport.h"
#include "core/Contrast.h"
#include "core/Fonts.h"
#include "core/Glyphs.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace comp::qt {

QString ToQString(const Text& text)
{
    return QString::fromStdU16String(text.ToUtf16(u"\n"));
}

namespace {

// The face to ask Qt for: the described one where it is installed, else the first installed of
// its substitutes, spelled as the font database spells it (Qt keeps substitutes in lower case);
// never a missing one (docs/DESIGN.md, "Fonts").
QString InstalledFamily(const QString& described)
{
    const QStringList installed = QFontDatabase::families();
    const auto find = [&](const QString& family) {
        return std::find_if(installed.begin(), installed.end(),
            [&](const QString& one) { return one.compare(family, Qt::CaseInsensitive) == 0; });
    };
    if (find(described) != installed.end())
        return described;
    for (const QString& substitute : QFont::substitutes(described)) {
        if (const auto spelled = find(substitute); spelled != installed.end())
            return *spelled;
    }
    return described;
}

} // namespace

QFont ToQFont(const TFont& font)
{
    QFont result(InstalledFamily(ToQString(font.Name)));
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(FontPixelSize(font.Height));
    result.setBold(font.Style.Contains(TFontStyle::fsBold));
    result.setItalic(font.Style.Contains(TFontStyle::fsItalic));
    result.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
    result.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeOut));
    return result;
}

namespace {

double Contrast(const QColor& one, const QColor& other)
{
    return ContrastRatio(
        { one.redF(), one.greenF(), one.blueF() }, { other.redF(), other.greenF(), other.blueF() });
}

// Navy as the descriptions mean it; on a dark desktop palette it would be all but invisible, so
// there it becomes a lighter (or, on a middle grey, a darker) blue of the same hue, changed only
// as far as a contrast of 4.5:1 with the window's and the buttons' colour needs.
QColor ReadableNavy(const QPalette& palette)
{
    constexpr double kLeastContrast = 4.5;
    const QColor backgrounds[]
        = { palette.color(QPalette::Window), palette.color(QPalette::Button) };
    const auto worstContrast = [&](const QColor& ink) {
        double worst = std::numeric_limits<double>::infinity();
        for (const QColor& background : backgrounds)
            worst = std::min(worst, Contrast(ink, background));
        return worst;
    };
    const QColor navy(0x00, 0x00, 0x80); // lightness 25 % in HSL
    QColor best = navy;
    double bestContrast = worstContrast(navy);
    for (int step = 1; step <= 75 && bestContrast < kLeastContrast; ++step) {
        for (const int lightness : { 25 + step, 25 - step }) {
            if (lightness < 0 || lightness > 100)
                continue;
            const QColor candidate
                = QColor::fromHslF(240.0f / 360.0f, 1.0f, static_cast<float>(lightness) / 100.0f);
            if (const double contrast = worstContrast(candidate); contrast > bestContrast) {
                best = candidate;
                bestContrast = contrast;
                if (contrast >= kLeastContrast)
                    break;
            }
        }
    }
    return best;
}

} // namespace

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
    return ReadableNavy(palette);
}

QIcon ToQIcon(const IconImage& picture)
{
    const PixelImage pixels = DecodeXpm(picture);
    QImage image(pixels.Width, pixels.Height, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x)
            image.setPixel(x, y, pixels.At(x, y));
    }
    QIcon icon(QPixmap::fromImage(image));
    icon.addPixmap(QPixmap::fromImage(
        image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

} // namespace comp::qt
