#include "ScreenCentring.h"
#include "QtSupport.h"
#include "X11Frame.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace comp::qt {

namespace {

// The window manager frames a window some time after it was shown, under load more than half a
// second later, and may carry out requests made before that in an order of its own; a message
// box fits itself to its text only as it is shown. So the window's geometry is checked, and
// corrected, on every change until it has stayed right for a while with its frame known; after
// that it is the user's to move and resize.
class ScreenCentring final : public QObject {
public:
    ScreenCentring(QWidget& window, std::optional<QSize> outerSize)
        : QObject(&window)
        , window_(window)
        , outerSize_(outerSize)
    {
        quiet_.setSingleShot(true);
        quiet_.setInterval(kQuietMilliseconds);
        // Qt's own events may stop before the window manager is done, so each quiet period ends
        // with a look of its own.
        QObject::connect(&quiet_, &QTimer::timeout, this, [this] {
            const bool right = Correct();
            if ((right && frameKnown_) || ++quietPeriods_ >= kMostQuietPeriods)
                window_.removeEventFilter(this);
            else
                quiet_.start();
        });
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (outerSize_)
                window_.resize(*outerSize_);
            [[fallthrough]];
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowActivate:
            if (!Correct() || !quiet_.isActive())
                quiet_.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long the geometry must stay right before the window is left alone.
    static constexpr int kQuietMilliseconds = 1000;
    // A window manager that keeps refusing a geometry is not fought for ever, and a window that
    // no manager frames within this many quiet periods is taken to have none.
    static constexpr int kMostCorrections = 50;
    static constexpr int kMostQuietPeriods = 10;

    // The screen measured in pixels `ratio` times finer than Qt's device-independent ones. Qt
    // keeps a screen's top-left corner where its device pixels put it and scales from there.
    QRect ScreenIn(qreal ratio) const
    {
        const QRect screen = window_.screen()->geometry();
        return QRect(screen.topLeft(), Scaled(screen.size(), ratio));
    }

    static QSize Scaled(QSize size, qreal ratio)
    {
        return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
    }

    QPoint CentredTopLeft(QSize outer, qreal ratio) const
    {
        const QRect screen = ScreenIn(ratio);
        return screen.topLeft()
            + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    }

    // Requests the geometry the window should have; true when it already has it.
    bool Correct()
    {
        if (!window_.isVisible() || corrections_ >= kMostCorrections)
            return true;
        // On X11 the server tells where the window really is, in device pixels, which a scale
        // factor makes more than Qt's device-independent ones; elsewhere Qt's idea is all there
        // is. The sizes wanted are worked out in the pixels of what was measured.
        const auto x11 = x11::QueryFrame(window_);
        const qreal ratio = x11 ? window_.devicePixelRatioF() : 1.0;
        const QRect client = x11 ? x11->client : window_.geometry();
        const QRect outer = x11 ? x11->outer : window_.frameGeometry();
        frameKnown_ = frameKnown_ || outer != client;
        const QSize extra = outer.size() - client.size();
        // Qt sizes a window in whole device-independent pixels; a frame of an odd number of
        // device pixels leaves the outer size one off at scale 2.
        const QSize wantedClient = outerSize_
            ? Scaled(Scaled(Scaled(*outerSize_, ratio) - extra, 1 / ratio), ratio)
            : client.size();
        const QPoint wantedTopLeft = CentredTopLeft(wantedClient + extra, ratio);
        if (client.size() == wantedClient && outer.topLeft() == wantedTopLeft)
            return true;
        ++corrections_;
        if (x11 && outer != client) {
            x11::RequestFrameGeometry(window_, wantedTopLeft, wantedClient);
        } else if (outer != client) {
            window_.resize(wantedClient);
            window_.windowHandle()->setFramePosition(wantedTopLeft);
        } else {
            // Qt's own calls take device-independent pixels.
            const QPoint corner = ScreenIn(ratio).topLeft();
            window_.resize(Scaled(wantedClient, 1 / ratio));
            window_.move(corner + (wantedTopLeft - corner) / ratio);
        }
        return false;
    }

    QWidget& window_;
    std::optional<QSize> outerSize_;
    QTimer quiet_;
    bool frameKnown_ = false;
    int corrections_ = 0;
    int quietPeriods_ = 0;
};

// A Wayland client can neither place its windows nor learn where they are: the compositor
// places them. What is left is the outer size, set once, as soon as Qt knows the frame it draws
// around the window itself, which is just after the window was shown.
class OuterSizing final : public QObject {
public:
    OuterSizing(QWidget& window, QSize outerSize)
        : QObject(&window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                window_.resize(outerSize_ - (window_.frameGeometry().size() - window_.size()));
            });
        }
        return false;
    }

private:
    QWidget& window_;
    QSize outerSize_;
};

} // namespace

void CentreOnScreen(QWidget& window, std::optional<QSize> outerSize)
{
    // Owned by the window.
    if (IsWaylandClient()) {
        if (outerSize)
            new OuterSizing(window, *outerSize);
        return;
    }
    new ScreenCentring(window, outerSize);
}

} // namespace comp::qt
