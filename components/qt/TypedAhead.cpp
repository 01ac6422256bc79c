#include "qt/TypedAhead.h"
#include "core/Toolkit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>
#include <utility>
#include <vector>

namespace comp::qt {

namespace {

// Holds the keys that come after the answer until the window is active, and drops them when the
// next box opens or the window stays inactive (docs/DESIGN.md, "Keys typed ahead").
class KeyHandOver final : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHandOver(QWidget& box, QWidget& window)
        : QObject(&window)
        , window_(&window)
        , boxHandle_(box.windowHandle())
        , box_(static_cast<xcb_window_t>(box.winId()))
        , target_(static_cast<xcb_window_t>(window.winId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        window.windowHandle()->installEventFilter(this);
        boxHandle_->installEventFilter(this);
        QTimer::singleShot(kPatience, this, [this] {
            if (window_ && QGuiApplication::focusWindow() == window_->windowHandle())
                Replay();
            else
                deleteLater();
        });
    }
    ~KeyHandOver() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    KeyHandOver(const KeyHandOver&) = delete;
    KeyHandOver& operator=(const KeyHandOver&) = delete;

    // A key the server sent to the box goes to the window instead: once the box is gone, Qt
    // would find no window of that number and drop it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            // Press and release have the same layout.
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (key->event == box_) {
                key->event = target_;
                key->child = XCB_WINDOW_NONE;
            }
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        // Keys Qt had already read for the box when it was answered.
        if (watched == boxHandle_ && key) {
            held_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
            return true;
        }
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (watched != handle)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (QGuiApplication::focusWindow() == handle && held_.empty())
                return false;
            held_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
            return true;
        case QEvent::FocusIn:
            // After Qt's own handling, which makes the window the active one.
            QTimer::singleShot(0, this, [this] { Replay(); });
            return false;
        case QEvent::WindowBlocked:
            // The next box of the round is open: the keys were for it, and came too early.
            held_.clear();
            superseded_ = true;
            deleteLater();
            return false;
        default:
            return false;
        }
    }

private:
    static constexpr int kPatience = 2000; // ms

    // Sent, not spontaneous, to the widget with the focus: Qt then tries the shortcuts first,
    // the mnemonics among them, as it does for a key from the keyboard.
    // A replayed key may open a box, whose loop runs inside sendEvent and may delete this
    // object; the keys after it came too early for that box, as above.
    void Replay()
    {
        const QPointer<KeyHandOver> alive(this);
        std::vector<std::unique_ptr<QKeyEvent>> held = std::move(held_);
        for (const auto& key : held) {
            if (!alive || superseded_ || !window_)
                return;
            QWidget* receiver = window_->focusWidget() ? window_->focusWidget() : window_.data();
            QCoreApplication::sendEvent(receiver, key.get());
        }
        if (alive)
            deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> boxHandle_;
    xcb_window_t box_;
    xcb_window_t target_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    bool superseded_ = false;
};

} // namespace

bool AnsweredBoxEnding(const FormEvents& events)
{
    // A window may not close exactly while a box is counted open.
    return !events.MayClose() && !QApplication::activeModalWidget();
}

void ClickOnceTheBoxHasEnded(
    QObject& context, const FormEvents& events, std::function<void()> click)
{
    // From the event queue: the box's loop takes no more once it has been told to end, so the
    // next loop to run is the one the handler returns to, or the next box's.
    QMetaObject::invokeMethod(
        &context,
        [&context, &events, click = std::move(click)]() mutable {
            if (QApplication::activeModalWidget())
                return;
            if (AnsweredBoxEnding(events))
                ClickOnceTheBoxHasEnded(context, events, std::move(click));
            else
                click();
        },
        Qt::QueuedConnection);
}

void HandKeysOn(QWidget& box, QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !box.windowHandle() || !window.windowHandle()
        || !window.isVisible() || window.isMinimized())
        return;
    new KeyHandOver(box, window);
    // Ahead of the box's unmapping in the server's order: a key typed between the two would find
    // the keyboard with no window.
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
        static_cast<xcb_window_t>(window.winId()), XCB_CURRENT_TIME);
    xcb_flush(x11->connection());
}

} // namespace comp::qt
