// The conformance suite's probe on Qt, in-process on the offscreen platform: the widgets are
// found by their components' names, input goes through the window system as a user's does, so
// that modality applies, and the boxes are answered as they open.
#include "GuiTest.h"
#include "Probe.h"
#include "TForm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace conformance {
namespace {

// Pairs are replaced first: "a\r\nb\rc" becomes "a\nb\nc", whereas the other order would turn the
// pair into two line feeds. The text is taken by value because it is edited.
std::string Utf8Lines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toStdString();
}

// The switch covers each enumerator; the return after it serves only a value outside them.
guitest::Answer ToQt(Answer answer)
{
    switch (answer) {
    case Answer::Enter:
        return guitest::Answer::Enter;
    case Answer::Escape:
        return guitest::Answer::Escape;
    case Answer::Ok:
        return guitest::Answer::ClickOk;
    case Answer::CloseBox:
        return guitest::Answer::CloseBox;
    }
    return guitest::Answer::ClickOk;
}

class QtProbe final : public Probe {
public:
    // Waits for the focus in steps of 10 ms, at most 100 of them, then goes on without it. With no
    // window the loop ends at once.
    QtProbe()
        : application_(comp::qt::CreateToolkit(comp::resources::MAINICON))
    {
        application_.Initialize();
        // Set up before the form exists, so that Seen() and MostOpenAtOnce(), which use the
        // answerer unchecked, work even before the first AnswerBoxes().
        answerer_ = std::make_unique<guitest::BoxAnswerer>();
        application_.CreateForm(Form1);
        window_ = guitest::ShowActive(*Form1);
        // The window takes the keyboard once it is active.
        for (int wait = 0; window_ && !QApplication::focusWidget() && wait < 100; ++wait)
            QTest::qWait(10);
    }

    bool HasNative(const std::string& name) override { return Widget(name) != nullptr; }
    std::string Caption(const std::string& name) override
    {
        // May be null: qobject_cast passes null through, so a missing widget falls past the three
        // casts to the empty string, as does a widget of another class.
        const QWidget* widget = Widget(name);
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            return WithoutAcceleratorMark(button->text().toStdString());
        if (auto* group = qobject_cast<const QGroupBox*>(widget))
            return group->title().toStdString();
        if (auto* label = qobject_cast<const QLabel*>(widget))
            return label->text().toStdString();
        return {};
    }
    Place PlaceOf(const std::string& name) override
    {
        const QWidget* widget = Widget(name);
        if (!widget)
            return {};
        const QPoint at = widget->mapTo(window_, QPoint(0, 0));
        return { at.x(), at.y(), widget->width(), widget->height() };
    }
    ShownFont FontOf(const std::string& name) override
    {
        const QWidget* widget = Widget(name);
        if (!widget)
            return {};
        const QFont font = widget->font();
        // pixelSize() is -1 for a font set in points, so the size is meaningful only for fonts set
        // in pixels.
        return { font.pixelSize(), font.bold(), font.italic() };
    }
    std::string Focused() override
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string();
    }

    void Press(Key key) override
    {
        if (!window_)
            return;
        switch (key) {
        case Key::Tab:
            guitest::Key(window_, Qt::Key_Tab);
            break;
        case Key::Space:
            guitest::Key(window_, Qt::Key_Space);
            break;
        case Key::AltI:
            guitest::Key(window_, Qt::Key_I, Qt::AltModifier);
            break;
        case Key::AltS:
            guitest::Key(window_, Qt::Key_S, Qt::AltModifier);
            break;
        }
        // Runs the event loop briefly, so that what the key set off is handled before the caller
        // looks.
        QTest::qWait(10);
    }
    void Click(const std::string& name) override
    {
        if (QWidget* widget = Widget(name))
            guitest::ClickAt(window_, widget);
        QTest::qWait(10);
    }
    void CloseWindow() override
    {
        // The pointer is a QPointer, which turns null if the window is deleted, so a second close
        // does nothing.
        if (window_)
            window_->close();
        QTest::qWait(10);
    }

    void AnswerBoxes(std::vector<Answer> answers, std::function<void()> whileOpen) override
    {
        std::vector<guitest::Answer> qt;
        for (const Answer answer : answers)
            qt.push_back(ToQt(answer));
        // A fresh answerer starts with an empty record. It is built before the assignment destroys
        // the old one, so both exist for a moment.
        answerer_ = std::make_unique<guitest::BoxAnswerer>(qt);
        answerer_->WhileOpen = std::move(whileOpen);
    }
    std::vector<Box> Seen() override
    {
        // Lets late boxes arrive before the record is read. MostOpenAtOnce() does not wait, so
        // call Seen() first when boxes may still be coming.
        answerer_->Settle(100);
        std::vector<Box> boxes;
        for (const guitest::SeenBox& seen : answerer_->Seen())
            boxes.push_back({ Utf8Lines(seen.title), Utf8Lines(seen.text) });
        return boxes;
    }
    int MostOpenAtOnce() override { return answerer_->MostOpenAtOnce(); }

    bool WindowShown() override { return window_ && window_->isVisible(); }
    bool Terminated() override { return application_.Terminated(); }

private:
    // Searches under the main window alone and gives null once that is gone, which callers turn
    // into empty results or no action.
    QWidget* Widget(const std::string& name)
    {
        return window_ ? guitest::Child(window_, name.c_str()) : nullptr;
    }

    comp::TApplication application_;
    QPointer<QWidget> window_;
    // Declared last and so destroyed first, while the application still exists.
    std::unique_ptr<guitest::BoxAnswerer> answerer_;
};

} // namespace

std::unique_ptr<Probe> StartProgram()
{
    return std::make_unique<QtProbe>();
}

Abilities ToolkitAbilities()
{
    // With both set, the suite may count on the focus, on keys, and on each box getting the answer
    // asked for.
    return { .keyboard = true, .answers = true };
}

} // namespace conformance
