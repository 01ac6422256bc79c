// Shared pieces of the in-process GUI tests: a real application on Qt's offscreen platform and
// a user who answers the modal boxes as they open.
#pragma once

#include "core/Application.h"
#include "core/Components.h"
#include "core/Resources.h"
#include "qt/QtToolkit.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

#include <functional>
#include <vector>

namespace guitest {

// The top-level widget that shows a form: the visible window of that object name.
QWidget* WindowOf(const comp::TForm& form);
// Shows a form and makes its window the active one, as a user's click on it would; nothing when
// the window does not appear.
QWidget* ShowActive(comp::TForm& form);
// A control's widget inside a window.
QWidget* Child(QWidget* window, const char* name);
// Input as the window system delivers it to `window`, so that Qt's modality applies as it does
// to a user's: a key, and a click at the centre of `control`.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickAt(QWidget* window, QWidget* control);
// Assistive technology's press of a button; false when the control offers none.
bool Press(QWidget* control);
// Where the style puts a group box's title, in the box's own coordinates.
QRect GroupBoxTitleRect(const QGroupBox& box);

// The box in front, the active modal dialog; nullptr while none is open.
QDialog* OpenBox();
// A box's text, its buttons in the order they stand, and the name assistive technology reads
// for its icon (empty where it shows none).
QLabel* BoxText(const QWidget& box);
QList<QPushButton*> BoxButtons(const QWidget& box);
QString BoxIcon(const QWidget& box);

enum class Answer { ClickOk, Enter, Escape, CloseBox };

// What a box showed when it opened.
struct SeenBox {
    QString title;
    QString text;
    // The icon's accessible name; empty for none.
    QString icon;
    QStringList buttons;
    bool centredOnScreen = false;
};

// Watches for modal boxes and answers each one as it opens, taking the answers in turn.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<Answer> answers = { Answer::ClickOk });
    ~BoxAnswerer();

    const std::vector<SeenBox>& Seen() const { return seen_; }
    // Runs while each box is open and shown, before it is answered: what a user does then.
    std::function<void()> WhileOpen;
    // Runs right after each box is answered, in the same turn of the box's loop, so before
    // that loop has ended: what a user does a few milliseconds after the answering key.
    std::function<void()> RightAfterAnswer;
    // The most boxes that were open at once.
    int MostOpenAtOnce() const { return mostOpen_; }
    // Lets the event loop run a while, so that a box that opens late is seen too.
    void Settle(int milliseconds = 100);

private:
    void Poll();

    std::vector<Answer> answers_;
    std::vector<SeenBox> seen_;
    QPointer<QWidget> current_;
    int mostOpen_ = 0;
    QTimer timer_;
};

// Runs a Qt Test object inside a started application, as the program itself runs.
template <class Test> int Run(int argc, char** argv)
{
    comp::TApplication application(comp::qt::CreateToolkit(comp::resources::MAINICON));
    application.Initialize();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace guitest
