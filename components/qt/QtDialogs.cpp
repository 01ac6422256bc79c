// The application's modal boxes, drawn with QMessageBox.
#include "BoxText.h"
#include "Dialogs.h"
#include "QtSupport.h"
#include "ScreenCentring.h"
#include "TypedAhead.h"
#include "X11Frame.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace comp::qt {

namespace {

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// What the box's icon says, for screen readers, which otherwise pass over an unnamed picture.
QString IconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("Information");
    case QMessageBox::Warning:
        return QStringLiteral("Warnung");
    case QMessageBox::Critical:
        return QStringLiteral("Fehler");
    case QMessageBox::Question:
        return QStringLiteral("Frage");
    case QMessageBox::NoIcon:
        break;
    }
    return {};
}

// A message box that copies its caption, text and buttons to the clipboard on Ctrl+C, laid out
// as the boxes of other desktops do, so that a reader can paste what a box said.
class CopyableMessageBox final : public QMessageBox {
protected:
    // The box fits itself to its text here, before it is mapped: the moment to place it, and to
    // keep an empty caption empty (Qt shows the application's name instead).
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        qt::PlaceBeforeMapping(*this);
        if (windowTitle().isEmpty())
            qt::x11::ClearTitle(*this);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event != QKeySequence::Copy) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        std::vector<std::u16string> buttonCaptions;
        for (QAbstractButton* button : buttons())
            buttonCaptions.push_back(button->text().toStdU16String());
        QGuiApplication::clipboard()->setText(
            QString::fromStdU16String(BoxClipboardText(windowTitle().toStdU16String(),
                text().toStdU16String(), buttonCaptions, BoxTextStyle::LineFeed)));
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
    Box(const Text& caption, const Text& text, QMessageBox::Icon icon)
    {
        box_.setWindowTitle(ToQString(caption));
        box_.setWindowFlags(kBoxFlags);
        // Modality changes the window's flags as well (Qt drops the customising one), so it is
        // set before the kind of the box is taken.
        box_.setWindowModality(Qt::ApplicationModal);
        // The box fixes its size to its text when it is shown. Fixed now already, it is of its
        // final kind, whose frame the window manager can be asked for before the box is built
        // (only for the first box of its kind; the later ones take the kept answer): the
        // manager works out the answer while the box loads its icon and lays out its text.
        box_.setFixedSize(box_.size());
        AskFrameEarly(box_);
        box_.setIcon(icon);
        if (auto* iconLabel = box_.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            iconLabel->setAccessibleName(IconName(icon));
        box_.setTextFormat(Qt::PlainText);
        box_.setText(ToQString(text));
        // A dialog of the window it blocks: the window manager or compositor keeps it above
        // that window, and minimising either minimises both (left to Qt, an X11 box would be
        // transient for the program's hidden group leader, and minimised alone).
        if (QWidget* blocked = BlockedWindow()) {
            static_cast<void>(box_.winId()); // makes the box's native window now
            box_.windowHandle()->setTransientParent(blocked->windowHandle());
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The text wraps within half the screen's width at most.
        if (auto* label = box_.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            label && screen)
            label->setMaximumWidth(screen->geometry().width() / 2);
        // Wide enough for the caption and the frame's buttons beside it; QMessageBox fixes its
        // own size, so the width goes in as a spacer.
        if (auto* grid = qobject_cast<QGridLayout*>(box_.layout())) {
            const int captionWidth = box_.fontMetrics().horizontalAdvance(box_.windowTitle()) + 96;
            grid->addItem(
                new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    QPushButton* Add(const Text& caption, QMessageBox::ButtonRole role)
    {
        return box_.addButton(ToQString(caption), role);
    }

    // Shows the box until it is answered; Escape and the close box choose `escape`.
    QAbstractButton* Exec(QPushButton* defaultButton, QPushButton* escape)
    {
        box_.setDefaultButton(defaultButton);
        box_.setEscapeButton(escape);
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
        return box_.clickedButton() ? box_.clickedButton() : escape;
    }

private:
    CopyableMessageBox box_;
};

// The first box of a run would pay for what Qt loads only once: the icon theme, read through to
// find the system's information icon, and a message box's code and fonts. They are loaded when
// the user first moves the pointer over one of the program's windows or presses a key, while the
// hand is still on its way to a button, so that the first box opens as quickly as the later ones.
// A window that merely opens under a resting pointer does not count. The box built for this is
// never shown and gets no native window.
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
    void ShowMessage(const Text& caption, const Text& text) override
    {
        ShowWithOk(caption, text, QMessageBox::NoIcon);
    }

    TModalResult MessageDlg(
        const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Box box(caption, text, IconOf(type));
        std::vector<std::pair<QPushButton*, TModalResult>> added;
        QPushButton* escape = nullptr;
        for (const auto button :
            { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel }) {
            if (!buttons.Contains(button))
                continue;
            const TModalResult result = ButtonResult(button);
            QPushButton* pushButton = box.Add(ButtonCaption(button),
                result == TModalResult::mrCancel || result == TModalResult::mrNo
                    ? QMessageBox::RejectRole
                    : QMessageBox::AcceptRole);
            added.emplace_back(pushButton, result);
            // Escape answers Cancel where there is one, else No, else the only other button.
            if (result == TModalResult::mrCancel || (result == TModalResult::mrNo && !escape))
                escape = pushButton;
        }
        if (added.empty())
            added.emplace_back(box.Add(ButtonCaption(TMsgDlgBtn::mbOK), QMessageBox::AcceptRole),
                TModalResult::mrOk);
        if (!escape && added.size() == 1)
            escape = added.front().first;
        QAbstractButton* chosen = box.Exec(added.front().first, escape);
        for (const auto& [pushButton, result] : added) {
            if (pushButton == chosen)
                return result;
        }
        return TModalResult::mrCancel;
    }

    void ShowError(const Text& caption, const Text& message) override
    {
        ShowWithOk(caption, message, QMessageBox::Critical);
    }

private:
    // A box whose one button, "OK", Enter, Escape and the close box all answer.
    static void ShowWithOk(const Text& caption, const Text& text, QMessageBox::Icon icon)
    {
        Box box(caption, text, icon);
        QPushButton* ok = box.Add(ButtonCaption(TMsgDlgBtn::mbOK), QMessageBox::AcceptRole);
        box.Exec(ok, ok);
    }

    BoxPreparation preparation_;
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<QtPresenter>();
}

} // namespace comp::qt
