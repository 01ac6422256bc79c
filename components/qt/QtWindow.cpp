// A form's native window: a top-level QWidget with one child widget for each control. Every
// click and every close request goes to the core's FormEvents (docs/DESIGN.md, "One handler at a
// time").
#include "core/Caption.h"
#include "core/Glyphs.h"
#include "qt/QtSupport.h"
#include "qt/TypedAhead.h"
#include "x11/ScreenCentring.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <map>
#include <vector>

namespace comp::qt {

namespace {

class FormWidget final : public QWidget {
    Q_OBJECT

public:
    explicit FormWidget(FormEvents& events)
        : events_(events)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Also a close() from the program or assistive technology, which Qt's modality lets
        // through (docs/DESIGN.md, "One handler at a time").
        if (!events_.MayClose()) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
        if (event->isAccepted())
            events_.Closed();
    }

private:
    FormEvents& events_;
};

// A push button that can break its caption into several centred lines, and that clicks at once
// on every road, never from Qt's timer (docs/DESIGN.md, "One handler at a time").
class Button final : public QPushButton {
    // A class name of its own, so that assistive technology asks Accessible() for it and not
    // Qt's own factory, whose press clicks from a timer.
    Q_OBJECT

public:
    Button(const QString& caption, bool wordWrap, QWidget* parent, const FormEvents& events)
        : QPushButton(caption, parent)
        , wordWrap_(wordWrap)
        , events_(events)
    {
    }

    // Assistive technology's press: decided now, clicked from the event queue next, so that the
    // call has its reply before a box opens (docs/DESIGN.md, "One handler at a time").
    void Press()
    {
        if (isEnabled() && (events_.MayClick() || AnsweredBoxEnding(events_)))
            QMetaObject::invokeMethod(
                this, [this] { click(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!wordWrap_) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option); // bevel and focus frame
        const QRect contents
            = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
            palette(), isEnabled(), caption, QPalette::ButtonText);
    }

    // A focused button's Enter clicks it as Space does.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->modifiers() == Qt::NoModifier
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    bool event(QEvent* event) override
    {
        // The button's Alt+letter; an ambiguous one only moves the focus, as Qt has it.
        if (event->type() == QEvent::Shortcut
            && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            click();
            return true;
        }
        return QPushButton::event(event);
    }

private:
    bool wordWrap_;
    const FormEvents& events_;
};

// What assistive technology sees of a button: its caption without the accelerator mark, and a
// press that goes through the same gate as every other click.
class ButtonAccessible final : public QAccessibleWidget {
public:
    explicit ButtonAccessible(Button* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(type);
        return QString::fromStdU16String(Parts().text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = PushButton()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<Button*>(widget())->Press();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName != pressAction())
            return QAccessibleWidget::keyBindingsForAction(actionName);
        const auto mnemonic = Parts().mnemonic;
        if (!mnemonic)
            return {};
        return { QKeySequence(QKeyCombination(Qt::AltModifier,
                                  static_cast<Qt::Key>(QChar(*mnemonic).toUpper().unicode())))
                     .toString(QKeySequence::NativeText) };
    }

private:
    QPushButton* PushButton() const { return static_cast<QPushButton*>(widget()); }
    CaptionParts Parts() const { return ParseCaption(PushButton()->text().toStdU16String()); }
};

// A panel shows its caption centred on one line inside a raised bevel.
class Panel final : public QLabel {
public:
    // Qt looks up a widget's accessible interface, and keeps it, as soon as a caption or parent
    // is set; set here, they find the panel already a panel.
    Panel(const QString& caption, bool heading, QWidget* parent)
        : heading_(heading)
    {
        setText(caption);
        setParent(parent);
    }

    bool IsHeading() const { return heading_; }

private:
    bool heading_;
};

// A heading panel is read as a heading, where a plain label would be read as any other text; a
// panel that only groups is a pane.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel)
        : QAccessibleWidget(panel, panel->IsHeading() ? QAccessible::Heading : QAccessible::Pane)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* Accessible(const QString& /*className*/, QObject* object)
{
    // A plain top-level QWidget is a "filler" to assistive technology; a form is the program's
    // window, a frame, as screen readers expect an application's window to be.
    if (auto* form = qobject_cast<FormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* button = qobject_cast<Button*>(object))
        return new ButtonAccessible(button);
    if (auto* panel = dynamic_cast<Panel*>(object))
        return new PanelAccessible(panel);
    return nullptr;
}

void ApplyFont(QWidget& widget, const TFont& font)
{
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.Color);
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        palette.setColor(role, color);
    widget.setPalette(palette);
}

void FillBackground(QWidget& widget, TColor color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

class Window final : public NativeWindow {
public:
    Window(const TForm& form, FormEvents& events)
        : events_(events)
        , widget_(events)
    {
        widget_.setObjectName(ToQString(form.Name));
        widget_.setWindowTitle(ToQString(form.Caption));
        ApplyFont(widget_, form.Font);
        FillBackground(widget_, form.Color);
        widget_.resize(form.Width, form.Height);
        if (form.Position == TPosition::poScreenCenter)
            x11::CentreOnScreen(widget_, QSize(form.Width, form.Height));
        else
            widget_.move(form.Left, form.Top);
        widgets_[&form] = &widget_;
    }

    void AddPanel(const TPanel& panel, const ControlPlacement& placement) override
    {
        auto* widget = new Panel(ShownText(placement), placement.heading, Parent(placement));
        widget->setTextFormat(Qt::PlainText);
        widget->setAlignment(Qt::AlignCenter);
        widget->setFrameStyle(QFrame::Panel | QFrame::Raised);
        widget->setLineWidth(1);
        Settle(*widget, panel, placement);
    }

    void AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement) override
    {
        Settle(*new QGroupBox(ToQString(groupBox.Caption), Parent(placement)), groupBox, placement);
    }

    void AddLabel(const TLabel& label, const ControlPlacement& placement) override
    {
        auto* widget = new QLabel(ShownText(placement), Parent(placement));
        widget->setTextFormat(Qt::PlainText);
        Settle(*widget, label, placement);
    }

    void AddButton(TButton& button, const ControlPlacement& placement) override
    {
        MakeButton(button, placement);
    }

    void AddBitBtn(TBitBtn& button, const ControlPlacement& placement) override
    {
        QPushButton& widget = MakeButton(button, placement);
        if (const glyphs::Glyph* glyph = glyphs::ForKind(button.Kind))
            widget.setIcon(qt::ToQIcon(glyph->picture));
    }

    void Finish(std::span<TWinControl* const> tabSequence) override
    {
        QWidget* previous = nullptr;
        for (const TWinControl* control : tabSequence) {
            QWidget* widget = widgets_.at(control);
            if (previous)
                QWidget::setTabOrder(previous, widget);
            else
                widget->setFocus();
            previous = widget;
        }
    }

    void Show() override
    {
        widget_.show();
        // The keyboard, also without a window manager (docs/DESIGN.md, "Why the X frame is read
        // from the server").
        widget_.activateWindow();
        // The focus frame from the start (docs/DESIGN.md, "The start on Linux").
        widget_.setAttribute(Qt::WA_KeyboardFocusChange);
    }
    void Close() override { widget_.close(); }

private:
    QWidget* Parent(const ControlPlacement& placement) const
    {
        return widgets_.at(&placement.parent);
    }

    QPushButton& MakeButton(TButton& button, const ControlPlacement& placement)
    {
        auto* widget
            = new Button(ToQString(button.Caption), button.WordWrap, Parent(placement), events_);
        widget->setAutoDefault(false);
        QObject::connect(widget, &QPushButton::clicked, widget, [this, widget, &button] {
            // Right after a box is answered, before its loop has ended, the click waits for it.
            if (!events_.Click(button) && AnsweredBoxEnding(events_))
                ClickOnceTheBoxHasEnded(
                    *widget, events_, [this, &button] { events_.Click(button); });
        });
        Settle(*widget, button, placement);
        // A button outside the tab sequence still takes the focus when clicked.
        if (placement.tabPosition < 0)
            widget->setFocusPolicy(Qt::ClickFocus);
        return *widget;
    }

    // A label's or a panel's caption, which Qt is not to read marks in.
    static QString ShownText(const ControlPlacement& placement)
    {
        return QString::fromStdU16String(placement.caption.text);
    }

    void Settle(QWidget& widget, const TControl& control, const ControlPlacement& placement)
    {
        widget.setObjectName(ToQString(control.Name));
        if (placement.fillsBackground)
            FillBackground(widget, placement.background);
        widget.setFocusPolicy(placement.tabPosition < 0 ? Qt::NoFocus : Qt::StrongFocus);
        if (placement.ownFont)
            ApplyFont(widget, placement.font);
        if (placement.sizeToText) {
            widget.move(control.Left, control.Top);
            widget.adjustSize();
        } else {
            widget.setGeometry(control.Left, control.Top, control.Width, control.Height);
        }
        widgets_[&control] = &widget;
    }

    FormEvents& events_;
    FormWidget widget_;
    std::map<const TControl*, QWidget*> widgets_;
};

} // namespace

std::unique_ptr<NativeWindow> CreateWindow(const TForm& form, FormEvents& events)
{
    return std::make_unique<Window>(form, events);
}

void InstallAccessibility()
{
    QAccessible::installFactory(Accessible);
}

} // namespace comp::qt

#include "QtWindow.moc"
