#include "x11/ScreenCentring.h"
#include "core/Placement.h"
#include "x11/X11Frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>

namespace comp::x11 {

namespace {

// A Wayland client cannot place its windows.
bool IsWaylandClient()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

// Sizes and places a window on X11 from the frame its window manager will give it, maps it once
// there, corrects a manager that frames otherwise, and leaves the window to the user from then on
// (docs/DESIGN.md, "Why the X frame is read from the server").
class ScreenCentring final : public QObject {
public:
    ScreenCentring(QWidget& window, std::optional<QSize> outerSize, bool placeOnShow)
        : QObject(&window)
        , window_(window)
        , outerSize_(outerSize)
        , placeOnShow_(placeOnShow)
    {
        setObjectName(kName);
        // Qt reports no change of the frame, and its events may stop before the window manager
        // is done, so the window is looked at on a timer while it is watched.
        check_.setInterval(kCheckMilliseconds);
        QObject::connect(&check_, &QTimer::timeout, this, [this] { Check(); });
        window.installEventFilter(this);
    }

    static constexpr const char* kName = "comp::x11::ScreenCentring";

    // Places the window the first time it is shown, and never again: Qt shows it again when
    // the window manager brings it back from being minimised, framed as the manager then has
    // it, and its place and size are the user's by then.
    void PlaceBeforeMapping()
    {
        if (placed_ || !window_.windowHandle())
            return;
        placed_ = true;
        const auto manager = x11::QueryWindowManager();
        x11_ = manager.has_value();
        managed_ = manager && manager->running;
        const qreal ratio = x11_ ? window_.devicePixelRatioF() : 1.0;
        x11::Extents extents;
        if (managed_) {
            if (const auto cached = KnownExtents().find(KindOf()); cached != KnownExtents().end())
                extents = cached->second;
            else if (manager->answersFrameExtents) {
                if (!asked_)
                    x11::AskFrameExtents(window_);
                asked_ = false;
                // The answer holds for every window of this kind; it is kept at once, so that the
                // next one need not ask even if this one is closed before it was looked at.
                if (const auto answer = x11::AwaitFrameExtents(window_, kPatience)) {
                    extents = *answer;
                    KnownExtents()[KindOf()] = extents;
                }
            }
        } else if (!x11_) {
            // Elsewhere the platform's idea of the frame is all there is.
            const QMargins margins = window_.windowHandle()->frameMargins();
            extents = { margins.left(), margins.right(), margins.top(), margins.bottom() };
        }
        const QSize client = x11::WantedClient(
            outerSize_, extents.Size(), ratio, x11::Scaled(window_.size(), ratio));
        const QPoint outerTopLeft = PlacedTopLeft(client + extents.Size(), ratio);
        // Qt places the client, in device-independent pixels; the window manager puts the frame
        // around it where the client stands.
        window_.setGeometry(x11::QtGeometry(
            window_.screen()->geometry().topLeft(), outerTopLeft, extents, client, ratio));
        corrections_ = 0;
        corrected_.reset();
        watched_.start();
        if (x11_ && !watching_) {
            watching_ = true;
            check_.start();
            qGuiApp->installEventFilter(&userInput_);
        }
    }

    // Asks the window manager for the window's frame now, while the program builds the window;
    // the window's kind must be final by now.
    void AskEarly()
    {
        const auto manager = x11::QueryWindowManager();
        if (!manager || !manager->running || !manager->answersFrameExtents
            || KnownExtents().contains(KindOf()))
            return;
        static_cast<void>(window_.winId()); // the native window the manager is asked about
        x11::AskFrameExtents(window_);
        asked_ = true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        // The window is looked at on the timer only, not on the events of mapping
        // (docs/DESIGN.md, "Why the X frame is read from the server").
        if (event->type() == QEvent::Show && placeOnShow_)
            PlaceBeforeMapping();
        return false;
    }

private:
    // A click or key anywhere in the window, which reaches its widgets before the window itself,
    // while the window is watched.
    class UserInput final : public QObject {
    public:
        explicit UserInput(ScreenCentring& centring)
            : centring_(centring)
        {
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const auto type = event->type();
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == &centring_.window_
                && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress
                    || type == QEvent::NonClientAreaMouseButtonPress))
                centring_.Leave();
            return false;
        }

    private:
        ScreenCentring& centring_;
    };

    // How long the window manager may take to say which frame it will give a window. It answers
    // at once when it is not busy; the window is shown without the answer after that.
    static constexpr std::chrono::milliseconds kPatience { 100 };
    static constexpr int kCheckMilliseconds = 20;
    // A window manager may frame a window late, under load more than half a second after it was
    // shown; one that did not within this time is not waited for.
    static constexpr qint64 kMostMillisecondsUnframed = 10'000;
    // A window manager that keeps refusing a geometry is not fought.
    static constexpr int kMostCorrections = 3;

    // The frame extents each kind of window gets: the window manager's answer for the first of
    // its kind, replaced by the frame one was found in once it stood right; kept by the
    // application object.
    // A kind of window: its flags, and whether its size is fixed (no resize handles then).
    using Kind = std::pair<int, bool>;

    Kind KindOf() const
    {
        return { window_.windowFlags().toInt(), window_.minimumSize() == window_.maximumSize() };
    }

    static std::map<Kind, x11::Extents>& KnownExtents()
    {
        struct Known final : public QObject {
            std::map<Kind, x11::Extents> extents;
        };
        static constexpr const char* name = "comp::x11::KnownFrameExtents";
        auto* known
            = dynamic_cast<Known*>(qGuiApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
        if (!known) {
            known = new Known;
            known->setObjectName(name);
            known->setParent(qGuiApp);
        }
        return known->extents;
    }

    // The screen measured in pixels `ratio` times finer than Qt's device-independent ones.
    QRect ScreenIn(qreal ratio, bool available) const
    {
        const QScreen* screen = window_.screen();
        const QRect whole = screen->geometry();
        return x11::ScreenIn(whole, available ? screen->availableGeometry() : whole, ratio);
    }

    // The outer top-left corner of a window of `outer` size (core/Placement.h).
    QPoint PlacedTopLeft(QSize outer, qreal ratio) const
    {
        const auto rect = [](QRect r) {
            return ScreenRect { r.left(), r.top(), r.width(), r.height() };
        };
        const ScreenPoint corner = CentredTopLeft(outer.width(), outer.height(),
            rect(ScreenIn(ratio, false)), rect(ScreenIn(ratio, true)));
        return QPoint(corner.x, corner.y);
    }

    // Looks at the window as the server has it and corrects it where the window manager did not
    // do as it was asked; stops watching once it is right.
    void Check()
    {
        if (!watching_ || !window_.isVisible())
            return;
        const auto x11 = x11::QueryFrame(window_);
        if (!x11) {
            Leave();
            return;
        }
        if (!x11::IsFramed(*x11, managed_)) {
            if (watched_.elapsed() > kMostMillisecondsUnframed)
                Leave();
            return;
        }
        const qreal ratio = window_.devicePixelRatioF();
        const QSize extra = x11->outer.size() - x11->client.size();
        // Qt may still be catching up with the server here, so what the server has is the truth.
        const QSize wantedClient = x11::WantedClient(outerSize_, extra, ratio, x11->client.size());
        const QPoint wantedTopLeft = PlacedTopLeft(wantedClient + extra, ratio);
        const auto verdict = x11::Judge(
            *x11, wantedClient, wantedTopLeft, corrected_, corrections_, kMostCorrections);
        if (verdict != x11::Verdict::Correct) {
            if (verdict == x11::Verdict::Settled && managed_)
                KnownExtents()[KindOf()] = x11::ExtentsBetween(x11->client, x11->outer);
            Leave();
            return;
        }
        ++corrections_;
        corrected_ = x11;
        if (managed_) {
            x11::RequestFrameGeometry(window_, wantedTopLeft, wantedClient);
        } else {
            // Qt's own calls take device-independent pixels; the client's corner is where the
            // frame's is, there being no frame.
            window_.setGeometry(x11::QtGeometry(window_.screen()->geometry().topLeft(),
                wantedTopLeft, x11::Extents {}, wantedClient, ratio));
        }
    }

    void Leave()
    {
        if (!watching_)
            return;
        watching_ = false;
        check_.stop();
        qGuiApp->removeEventFilter(&userInput_);
    }

    QWidget& window_;
    std::optional<QSize> outerSize_;
    bool placeOnShow_;
    QTimer check_;
    UserInput userInput_ { *this };
    QElapsedTimer watched_;
    bool x11_ = false;
    bool managed_ = false;
    bool watching_ = false;
    bool placed_ = false;
    bool asked_ = false; // the window manager was asked for the frame before the window was shown
    int corrections_ = 0;
    // The window as it was when the last correction was asked for.
    std::optional<x11::Frame> corrected_;
};

// On Wayland only the outer size, set once just after the window was shown, when Qt knows the
// frame it draws itself (docs/DESIGN.md, "Why the X frame is read from the server").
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
    (new ScreenCentring(window, outerSize, true))->AskEarly();
}

namespace {

ScreenCentring& CentringOf(QWidget& window)
{
    auto* centring = dynamic_cast<ScreenCentring*>(
        window.findChild<QObject*>(ScreenCentring::kName, Qt::FindDirectChildrenOnly));
    return centring ? *centring : *new ScreenCentring(window, std::nullopt, false); // the window's
}

} // namespace

void PlaceBeforeMapping(QWidget& window)
{
    // A Wayland compositor places the boxes as it places every window.
    if (!IsWaylandClient())
        CentringOf(window).PlaceBeforeMapping();
}

void AskFrameEarly(QWidget& window)
{
    if (!IsWaylandClient())
        CentringOf(window).AskEarly();
}

} // namespace comp::x11
