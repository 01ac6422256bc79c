// The application's modal boxes: plain dialogs, each built from its description with a label
// for its text, one for its icon and its row of buttons, so that no Qt release's own message box
// decides their layout, buttons or keys.
#include "core/BoxDescription.h"
#include "core/Caption.h"
#include "core/Dialogs.h"
#include "core/MessagePresenter.h"
#include "qt/QtSupport.h"
#include "qt/TypedAhead.h"
#include "x11/ScreenCentring.h"
#include "x11/X11Frame.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace comp::qt {

namespace {

// The style's picture of an icon, as the desktop's own boxes show it; none for no icon.
std::optional<QStyle::StandardPixmap> PictureOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case BoxIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case BoxIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case BoxIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case BoxIcon::None:
        break;
    }
    return std::nullopt;
}

// A title and a close box, nothing more: a minimised modal box would leave the window it blocks
// with nothing on the screen to answer.
constexpr Qt::WindowFlags kBoxFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Between the icon and the text, and before a text without an icon, as the desktop's boxes keep.
constexpr int kIconSpacing = 7;
constexpr int kTextIndent = 15;

// A box as its description has it: the icon at the top left, the text beside it, wrapped at
// BoxTextMaxWidth, the buttons in their order in a row below, where the description puts it.
// Enter presses the default button, Escape and the close box the Escape button (or nothing,
// where there is none), a button's letter presses it, and Ctrl+C copies the description's text.
class BoxDialog final : public QDialog {
public:
    enum class Purpose : std::uint8_t { Show, Prepare };

    BoxDialog(const BoxDescription& description, Purpose purpose)
        : description_(description)
        , copyText_(description.CopyText(BoxTextStyle::LineFeed))
    {
        setWindowTitle(ToQString(description.caption));
        setWindowFlags(kBoxFlags);
        if (purpose == Purpose::Show) {
            // Modality changes the window's flags as well (Qt drops the customising one), so it
            // is set before the kind of the box is taken.
            setWindowModality(Qt::ApplicationModal);
            // Of its final kind now, so that its frame is asked for while the box is built
            // (docs/DESIGN.md, "Why the X frame is read from the server").
            setFixedSize(size());
            x11::AskFrameEarly(*this);
        }
        // The box sizes itself as it is shown (showEvent), not the layout.
        auto* grid = new QGridLayout(this);
        grid->setSizeConstraint(QLayout::SetNoConstraint);
        // The icon and the room beside it take two rows, the text's and one below it, as the
        // desktop's boxes have them: the buttons keep that distance from a one-line text.
        const std::optional<QStyle::StandardPixmap> picture = PictureOf(description.icon);
        const int textColumn = picture ? 2 : 1;
        if (picture) {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("BoxIcon"));
            const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            icon->setPixmap(style()
                                ->standardIcon(*picture, nullptr, this)
                                .pixmap(QSize(side, side), devicePixelRatioF()));
            icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            icon->setAccessibleName(ToQString(description.iconName));
            grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
        }
        grid->addItem(new QSpacerItem(picture ? kIconSpacing : kTextIndent, 1, QSizePolicy::Fixed,
                          QSizePolicy::Fixed),
            0, textColumn - 1, 2, 1);
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("BoxText"));
        text_->setTextFormat(Qt::PlainText);
        text_->setText(ToQString(description.text));
        text_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        grid->addWidget(text_, 0, textColumn);
        // Where the box is wider than its text, for its caption, the room goes beside the text.
        grid->setColumnStretch(textColumn, 1);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            WrapText(BoxTextMaxWidth(screen->geometry().width()));
        grid->addWidget(ButtonRow(), 2, 0, 1, textColumn + 1);
        // Wide enough inside for the caption on the window manager's title bar, whose font and
        // buttons Qt does not know: measured in the box's font, with the style's title buttons.
        // A spacer takes no room down, and no spacing.
        const int captionWidth = BoxWidthForCaption({
            .captionAdvance = fontMetrics().horizontalAdvance(windowTitle()),
            .button = style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, this),
        });
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), 3,
            0, 1, textColumn + 1);
    }

    // The index of the button that answered the box; none where nothing did.
    std::optional<std::size_t> Chosen() const { return chosen_; }
    // Called as a button answers the box, before it goes.
    std::function<void()> Answered;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!description_.escapeButton) {
            event->ignore();
            return;
        }
        chosen_ = description_.escapeButton;
        QDialog::closeEvent(event);
    }

    // The box has its size from its layout by now, before it is mapped: the moment to place it,
    // and to keep an empty caption empty (Qt shows the application's name instead).
    void showEvent(QShowEvent* event) override
    {
        // Screen readers read an alert's text as it opens, as they do for the desktop's boxes.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        // Its size from its contents, fixed, now that it is shown but not yet mapped: a native
        // window shown takes the size at once, one still hidden only once it is mapped, when the
        // window manager has framed it at the size it was made with.
        layout()->activate();
        setFixedSize(layout()->totalSizeHint());
        QDialog::showEvent(event);
        x11::PlaceBeforeMapping(*this);
        if (windowTitle().isEmpty())
            x11::ClearTitle(*this);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event == QKeySequence::Copy) {
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(copyText_));
            return;
        }
        if (event == QKeySequence::Cancel) {
            if (description_.escapeButton)
                buttons_.at(*description_.escapeButton)->click();
            return;
        }
        // A button's letter alone presses it, as in the desktop's boxes; at once, as every click
        // of the program (docs/DESIGN.md, "One handler at a time").
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            for (std::size_t i = 0; i < description_.buttons.size(); ++i) {
                const auto mnemonic
                    = ParseCaption(description_.buttons[i].caption.ToUtf16(u" ")).mnemonic;
                if (mnemonic && !event->text().isEmpty()
                    && QChar(*mnemonic).toLower() == event->text().front().toLower()) {
                    buttons_[i]->click();
                    return;
                }
            }
        }
        QDialog::keyPressEvent(event);
    }

private:
    // Wraps the text only where it would run wider than `maxWidth`, and then at that width.
    void WrapText(int maxWidth)
    {
        if (text_->sizeHint().width() <= maxWidth)
            return;
        text_->setWordWrap(true);
        text_->setFixedWidth(maxWidth);
    }

    // Qt's row of dialog buttons keeps the style's spacing and margins round them; every button
    // has the same role, so that it keeps them in the description's order.
    QDialogButtonBox* ButtonRow()
    {
        auto* row = new QDialogButtonBox(this);
        row->setCenterButtons(description_.buttonRow == BoxButtonRow::BottomCentre);
        for (std::size_t i = 0; i < description_.buttons.size(); ++i) {
            auto* button = new QPushButton(ToQString(description_.buttons[i].caption), row);
            button->setAutoDefault(true);
            QObject::connect(button, &QPushButton::clicked, this, [this, i] {
                chosen_ = i;
                if (Answered)
                    Answered();
                accept();
            });
            row->addButton(button, QDialogButtonBox::AcceptRole);
            buttons_.push_back(button);
        }
        if (description_.defaultButton < buttons_.size()) {
            QPushButton* byDefault = buttons_[description_.defaultButton];
            byDefault->setDefault(true);
            byDefault->setFocus();
        }
        return row;
    }

    const BoxDescription& description_;
    const std::u16string copyText_;
    QLabel* text_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::optional<std::size_t> chosen_;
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

// Shows a modal box centred on the screen (not on the main window) until it is answered, and
// gives the answer; a box closed without one gives the description's answer for that.
TModalResult ShowBox(const BoxDescription& description)
{
    BoxDialog box(description, BoxDialog::Purpose::Show);
    const QPointer<QWidget> blocked = BlockedWindow();
    // A dialog of the window it blocks (docs/DESIGN.md, "Why a box is transient for the main
    // window").
    if (blocked) {
        static_cast<void>(box.winId()); // makes the box's native window now
        box.windowHandle()->setTransientParent(blocked->windowHandle());
    }
    // Before the box goes: a key typed right after the answer is for the window.
    box.Answered = [&box, blocked] {
        if (blocked)
            HandKeysOn(box, *blocked);
    };
    box.exec();
    // The keyboard goes back to the window the box blocked, as it went from there to the box;
    // without a window manager nobody else would give it back.
    if (blocked && blocked->isVisible())
        blocked->activateWindow();
    if (const std::optional<std::size_t> chosen = box.Chosen())
        return description.buttons.at(*chosen).result;
    return description.closedResult;
}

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
        const BoxDescription information = DescribeDialog(
            "Informationen", "OK", TMsgDlgType::mtInformation, { TMsgDlgBtn::mbOK });
        BoxDialog box(information, BoxDialog::Purpose::Prepare);
        box.ensurePolished();
        static_cast<void>(box.sizeHint());
    }
};

class QtPresenter final : public MessagePresenter {
public:
    TModalResult Show(const BoxDescription& description) override { return ShowBox(description); }

private:
    BoxPreparation preparation_;
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<QtPresenter>();
}

} // namespace comp::qt
