/*
 * Drives a form's Qt widgets as a user would and answers the modal dialogs that open meanwhile.
 * The free functions find a form's window and its widgets by object name, send keys and clicks,
 * and read a box's text, buttons and icon. BoxAnswerer polls from a timer, so it works only while
 * an event loop runs, the one of an open modal box included; that lets it answer a box while the
 * click that opened it is still waiting.
 */
#include "GuiTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWindow>

#include <algorithm>

namespace guitest {

QWidget* WindowOf(const comp::TForm& form)
{
    const QString name = QString::fromStdString(form.Name.ToUtf8());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QWidget* ShowActive(comp::TForm& form)
{
    if (!form.HasWindow())
        comp::Application->CreateWindowFor(form);
    form.Show();
    QWidget* window = WindowOf(form);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    QApplication::setActiveWindow(window);
    return window;
}

QWidget* Child(QWidget* window, const char* name)
{
    // The search is recursive, so controls inside group boxes are found too; a null window gives
    // null.
    return window ? window->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void ClickAt(QWidget* window, QWidget* control)
{
    // Sent to the window at the control's centre, so Qt's own hit testing decides which widget
    // gets it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        control->mapTo(window, control->rect().center()));
}

bool Press(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

QRect GroupBoxTitleRect(const QGroupBox& box)
{
    // Filled by hand because QGroupBox's initStyleOption() is protected.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box.style()->subControlRect(
        QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

QDialog* OpenBox()
{
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

QLabel* BoxText(const QWidget& box)
{
    return box.findChild<QLabel*>(QStringLiteral("BoxText"));
}

QList<QPushButton*> BoxButtons(const QWidget& box)
{
    return box.findChildren<QPushButton*>();
}

QString BoxIcon(const QWidget& box)
{
    const auto* icon = box.findChild<QLabel*>(QStringLiteral("BoxIcon"));
    if (!icon || !icon->isVisible() || icon->pixmap().isNull())
        return {};
    return icon->accessibleName();
}

BoxAnswerer::BoxAnswerer(std::vector<Answer> answers)
    : answers_(std::move(answers))
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

BoxAnswerer::~BoxAnswerer()
{
    timer_.stop();
}

void BoxAnswerer::Settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

void BoxAnswerer::Poll()
{
    QDialog* box = OpenBox();
    if (!box || box == current_ || !box->isVisible())
        return;
    // Set before anything below runs events: the timer can fire again during the wait or in
    // WhileOpen, and the nested Poll() must not take the same box twice.
    current_ = box;
    if (!QTest::qWaitForWindowExposed(box) || box != QApplication::activeModalWidget())
        return;

    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<QDialog*>(widget) && widget->isVisible() ? 1 : 0;
    mostOpen_ = std::max(mostOpen_, open);
    if (WhileOpen)
        WhileOpen();

    const QLabel* text = BoxText(*box);
    SeenBox seen { box->windowTitle(), text ? text->text() : QString(), BoxIcon(*box), {}, false };
    const QList<QPushButton*> buttons = BoxButtons(*box);
    for (const QPushButton* button : buttons)
        seen.buttons << button->text();
    const QRect screen = box->screen()->geometry();
    // Integer centres may be off by rounding: one pixel each way sums to 2 and passes, 3 fails.
    seen.centredOnScreen = (box->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
    seen_.push_back(seen);

    // This box is already in seen_, hence the minus one. With two answers the third box gets (3 -
    // 1) % 2 = 0, the first again. answers_ must not be empty, as its size is the divisor.
    switch (answers_[(seen_.size() - 1) % answers_.size()]) {
    case Answer::ClickOk:
        QTest::mouseClick(buttons.value(0), Qt::LeftButton);
        break;
    case Answer::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Answer::CloseBox:
        box->close();
        break;
    }
    if (RightAfterAnswer)
        RightAfterAnswer();
}

} // namespace guitest
