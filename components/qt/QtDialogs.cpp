// The application's modal boxes, drawn with QMessageBox.
#include "core/BoxDescription.h"
#include "core/MessagePresenter.h"
#include "qt/QtSupport.h"
#include "qt/TypedAhead.h"
#include "x11/ScreenCentring.h"
#include "x11/X11Frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace comp::qt {

namespace {

QMessageBox::Icon IconOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message box that copies its caption, text and buttons to the clipboard on Ctrl+C, laid out
// as the boxes of other desktops do, so that a reader can paste what a box said.
class CopyableMessageBox final : public QMessageBox {
public:
    std::u16string copyText;
    // False where the box has no answer for Escape: then neither Escape nor the close box ends
    // it (QMessageBox would pick a button of its own for them).
    bool escapeAnswers = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!escapeAnswers) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    // The box fits itself to its text here, before it is mapped: the moment to place it, and to
    // keep an empty caption empty (Qt shows the application's name instead).
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        x11::PlaceBeforeMapping(*this);
        if (windowTitle().isEmpty())
            x11::ClearTitle(*this);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event == QKeySequence::Cancel && !escapeAnswers) {
            event->accept();
            return;
        }
        if (event != QKeySequence::Copy) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(copyText));
    }
};

// The window a box blocks and belongs to: the one the user worked in, else the program's first
// shown window; none before any is shown.
QWidget* BlockedWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Window)
            return widget;
    }
    return nullptr;
}

// A title and a close box, nothing more: a minimised modal box would leave the window it blocks
// with nothing on the screen to answer.
constexpr Qt::WindowFlags kBoxFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A modal box centred on the screen (not on the main window), with its own German buttons so
// that no translation of Qt's can change them.
class Box {
public:
    explicit Box(const BoxDescription& description)
    {
        box_.copyText = description.CopyText(BoxTextStyle::LineFeed);
        box_.setWindowTitle(ToQString(description.caption));
        box_.setWindowFlags(kBoxFlags);
        // Modality changes the window's flags as well (Qt drops the customising one), so it is
        // set before the kind of the box is taken.
        box_.setWindowModality(Qt::ApplicationModal);
        // Of its final kind now, so that its frame is asked for while the box is built
        // (docs/DESIGN.md, "Why the X frame is read from the server").
        box_.setFixedSize(box_.size());
        x11::AskFrameEarly(box_);
        box_.setIcon(IconOf(description.icon));
        if (auto* iconLabel = box_.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            iconLabel->setAccessibleName(ToQString(description.iconName));
        box_.setTextFormat(Qt::PlainText);
        box_.setText(ToQString(description.text));
        // A dialog of the window it blocks (docs/DESIGN.md, "Why a box is transient for the
        // main window").
        if (QWidget* blocked = BlockedWindow()) {
            static_cast<void>(box_.winId()); // makes the box's native window now
            box_.windowHandle()->setTransientParent(blocked->windowHandle());
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (auto* label = box_.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            label && screen)
            label->setMaximumWidth(BoxTextMaxWidth(screen->geometry().width()));
        // Wide enough inside for the caption on the window manager's title bar, whose font and
        // buttons Qt does not know: measured in the box's font, with the style's title buttons.
        // QMessageBox fixes its own size, so the width goes in as a spacer.
        if (auto* grid = qobject_cast<QGridLayout*>(box_.layout())) {
            const int captionWidth = BoxWidthForCaption({
                .captionAdvance = box_.fontMetrics().horizontalAdvance(box_.windowTitle()),
                .button = box_.style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, &box_),
            });
            grid->addItem(
                new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    // Shows the box until it is answered, and gives the answer; Escape and the close box give
    // the description's answer for Escape, or do nothing where it has none.
    TModalResult Exec(const BoxDescription& description)
    {
        std::vector<QPushButton*> added;
        for (const BoxButton& button : description.buttons) {
            added.push_back(box_.addButton(ToQString(button.caption),
                button.result == TModalResult::mrCancel || button.result == TModalResult::mrNo
                    ? QMessageBox::RejectRole
                    : QMessageBox::AcceptRole));
        }
        QPushButton* escape
            = description.escapeButton ? added.at(*description.escapeButton) : nullptr;
        box_.setDefaultButton(added.at(description.defaultButton));
        box_.setEscapeButton(escape);
        box_.escapeAnswers = escape != nullptr;
        const QPointer<QWidget> blocked = BlockedWindow();
        // Before the box goes: a key typed right after the answer is for the window.
        QObject::connect(&box_, &QMessageBox::buttonClicked, &box_, [this, blocked] {
            if (blocked)
                HandKeysOn(box_, *blocked);
        });
        box_.exec();
        // The keyboard goes back to the window the box blocked, as it went from there to the
        // box; without a window manager nobody else would give it back.
        if (blocked && blocked->isVisible())
            blocked->activateWindow();
        const QAbstractButton* chosen = box_.clickedButton() ? box_.clickedButton() : escape;
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (added[i] == chosen)
                return description.buttons[i].result;
        }
        return description.closedResult;
    }

private:
    CopyableMessageBox box_;
};

// Loads what the first box of a run would pay for, at the user's first move over the program's
// windows or first key (docs/DESIGN.md, "Why the first box is prepared before the click").
class BoxPreparation final : public QObject {
public:
    BoxPreparation() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool approached = event->type() == QEvent::KeyPress
            || (event->type() == QEvent::MouseMove && watched->isWindowType());
        if (approached) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the event itself, whose hover highlight or key is handled first.
            QTimer::singleShot(0, this, &BoxPreparation::Prepare);
        }
        return false;
    }

private:
    static void Prepare()
    {
        CopyableMessageBox box;
        box.setWindowFlags(kBoxFlags);
        box.setIcon(QMessageBox::Information);
        box.setTextFormat(Qt::PlainText);
        box.setText(QStringLiteral("OK"));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.ensurePolished();
        static_cast<void>(box.sizeHint());
    }
};

class QtPresenter final : public MessagePresenter {
public:
    TModalResult Show(const BoxDescription& description) override
    {
        Box box(description);
        return box.Exec(description);
    }

private:
    BoxPreparation preparation_;
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<QtPresenter>();
}

} // namespace comp::qt
