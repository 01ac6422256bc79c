// A form's native window: a top-level QWidget with one child widget for each control.
#include "Application.h"
#include "Backend.h"
#include "QtSupport.h"
#include "ScreenCentring.h"
#include "TabOrder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <map>

namespace comp::backend {

namespace {

using qt::ToQColor;
using qt::ToQFont;
using qt::ToQString;

class FormWidget final : public QWidget {
public:
    explicit FormWidget(TForm& form)
        : form_(form)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted())
            Application->Dispatch([this] { form_.WindowClosed(); });
    }

private:
    TForm& form_;
};

// A panel shows its caption centred on one line inside a raised bevel.
class Panel final : public QLabel {
public:
    // Qt looks up a widget's accessible interface, and keeps it, as soon as a caption or parent
    // is set; set here, they find the panel already a panel.
    Panel(const QString& caption, QWidget* parent)
    {
        setText(caption);
        setParent(parent);
    }
};

// A panel's caption heads what lies below it, so assistive technology gets a heading where a
// plain label would be read as any other text.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel)
        : QAccessibleWidget(panel, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// A plain top-level QWidget is a "filler" to assistive technology; a form is the program's
// window, a frame, as screen readers expect an application's window to be.
QAccessibleInterface* FormAccessible(const QString& /*className*/, QObject* object)
{
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* panel = dynamic_cast<Panel*>(object))
        return new PanelAccessible(panel);
    return nullptr;
}

// A push button that can break its caption into several centred lines, and that a focused
// button's Enter clicks as Space does.
class Button : public QPushButton {
public:
    Button(const QString& caption, bool wordWrap, QWidget* parent)
        : QPushButton(caption, parent)
        , wordWrap_(wordWrap)
    {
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

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->modifiers() == Qt::NoModifier
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            animateClick();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    bool wordWrap_;
};

void ApplyFont(QWidget& widget, const TControl& control)
{
    if (control.ParentFont)
        return;
    widget.setFont(ToQFont(control.Font));
    QPalette palette = widget.palette();
    const QColor color = ToQColor(control.Font.Color);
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

QWidget* CreateButton(TButton& button, QWidget* parent)
{
    auto* widget = new Button(ToQString(button.Caption), button.WordWrap, parent);
    if (auto* bitButton = dynamic_cast<TBitBtn*>(&button)) {
        if (bitButton->Kind == TBitBtnKind::bkHelp)
            widget->setIcon(widget->style()->standardIcon(QStyle::SP_DialogHelpButton));
        else if (bitButton->Kind == TBitBtnKind::bkClose)
            widget->setIcon(widget->style()->standardIcon(QStyle::SP_DialogCloseButton));
    }
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, widget,
        [&button] { Application->Dispatch([&button] { button.Click(); }); });
    return widget;
}

QWidget* CreateControl(TControl& control, QWidget* parent)
{
    if (auto* button = dynamic_cast<TButton*>(&control))
        return CreateButton(*button, parent);
    if (dynamic_cast<TGroupBox*>(&control))
        return new QGroupBox(ToQString(control.Caption), parent);
    if (dynamic_cast<TPanel*>(&control)) {
        auto* panel = new Panel(ToQString(control.Caption), parent);
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        FillBackground(*panel, control.Color);
        return panel;
    }
    if (dynamic_cast<TLabel*>(&control)) {
        auto* label = new QLabel(ToQString(control.Caption), parent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    return new QWidget(parent);
}

void Place(QWidget& widget, const TControl& control)
{
    const auto* label = dynamic_cast<const TLabel*>(&control);
    if (label && label->AutoSize) {
        widget.move(control.Left, control.Top);
        widget.adjustSize();
    } else {
        widget.setGeometry(control.Left, control.Top, control.Width, control.Height);
    }
}

void CreateChildren(
    const TWinControl& parent, QWidget& parentWidget, std::map<const TControl*, QWidget*>& widgets)
{
    for (TControl* control : parent.Controls()) {
        QWidget* widget = CreateControl(*control, &parentWidget);
        widget->setObjectName(ToQString(control->Name));
        widget->setFocusPolicy(Qt::NoFocus);
        ApplyFont(*widget, *control);
        Place(*widget, *control);
        widgets[control] = widget;
        if (auto* container = dynamic_cast<TWinControl*>(control))
            CreateChildren(*container, *widget, widgets);
    }
}

} // namespace

class Window {
public:
    explicit Window(TForm& form)
        : widget_(form)
    {
        widget_.setObjectName(ToQString(form.Name));
        widget_.setWindowTitle(ToQString(form.Caption));
        ApplyFont(widget_, form);
        FillBackground(widget_, form.Color);
        widget_.resize(form.Width, form.Height);
        if (form.Position == TPosition::poScreenCenter)
            qt::CentreOnScreen(widget_, QSize(form.Width, form.Height));
        else
            widget_.move(form.Left, form.Top);

        std::map<const TControl*, QWidget*> widgets;
        CreateChildren(form, widget_, widgets);
        QWidget* previous = nullptr;
        for (TWinControl* control : TabSequence(form)) {
            QWidget* widget = widgets.at(control);
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previous)
                QWidget::setTabOrder(previous, widget);
            else
                widget->setFocus();
            previous = widget;
        }
        for (const auto& [control, widget] : widgets) {
            if (dynamic_cast<const TButton*>(control) && widget->focusPolicy() == Qt::NoFocus)
                widget->setFocusPolicy(Qt::ClickFocus);
        }
    }

    QWidget& Widget() { return widget_; }

private:
    FormWidget widget_;
};

void WindowDeleter::operator()(Window* window) const noexcept
{
    delete window;
}

WindowPtr CreateWindow(TForm& form)
{
    return WindowPtr(new Window(form));
}

void ShowWindow(Window& window)
{
    window.Widget().show();
}

void CloseWindow(Window& window)
{
    window.Widget().close();
}

void InstallFormAccessibility()
{
    QAccessible::installFactory(FormAccessible);
}

} // namespace comp::backend
