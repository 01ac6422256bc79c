#include "QtSupport.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace comp::qt {

QString ToQString(const Text& text)
{
    QString string;
    string.reserve(static_cast<qsizetype>(text.Length()));
    const std::string& bytes = text.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == LineBreak) {
            string += QChar(u'\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        string
            += QChar(static_cast<char16_t>(cp1252::Decode(static_cast<unsigned char>(bytes[i]))));
    }
    return string;
}

QFont ToQFont(const TFont& font)
{
    QFont result(ToQString(font.Name));
    result.setStyleHint(QFont::SansSerif);
    // A negative height is the em in pixels; a positive one the cell, about 1.15 em for the
    // sans-serif faces these descriptions use.
    const int pixels
        = font.Height < 0 ? -font.Height : static_cast<int>(std::lround(font.Height / 1.15));
    result.setPixelSize(std::max(pixels, 1));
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

namespace {

// The window manager frames a window some time after it was shown, under load more than half a
// second later, and a message box fits itself to its text only as it is shown. So the window is
// placed again on every change until it has been painted with its frame known; after that it is
// the user's to move and resize.
class ScreenCentring final : public QObject {
public:
    ScreenCentring(QWidget& window, std::optional<QSize> outerSize)
        : QObject(&window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || settled_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (outerSize_)
                window_.resize(*outerSize_);
            Place();
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowActivate:
            Place();
            break;
        case QEvent::Paint:
            Place();
            painted_ = true;
            settled_ = frameKnown_;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPoint CentredTopLeft(QSize outer) const
    {
        const QRect screen = window_.screen()->geometry();
        return screen.topLeft()
            + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    }

    void Place()
    {
        QWindow* handle = window_.windowHandle();
        const QMargins frame = handle && window_.isVisible() ? handle->frameMargins() : QMargins();
        if (frame.isNull()) {
            window_.move(CentredTopLeft(window_.size()));
            return;
        }
        const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
        if (outerSize_ && !frameKnown_)
            window_.resize(*outerSize_ - extra);
        frameKnown_ = true;
        handle->setFramePosition(CentredTopLeft(window_.size() + extra));
        settled_ = painted_;
    }

    QWidget& window_;
    std::optional<QSize> outerSize_;
    bool frameKnown_ = false;
    bool painted_ = false;
    bool settled_ = false;
};

} // namespace

void CentreOnScreen(QWidget& window, std::optional<QSize> outerSize)
{
    new ScreenCentring(window, outerSize); // owned by the window
}

} // namespace comp::qt
