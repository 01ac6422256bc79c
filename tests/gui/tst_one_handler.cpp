// One handler at a time, in-process on Qt: keys typed ahead of a box, the mnemonics, a click
// and assistive technology's press never give two boxes at once or a handler that runs late,
// and nothing closes the window while a box is open.
#include "GuiTest.h"
#include "TForm1.h"
#include "WindowFacts.h"
#include "WindowTest.h"

#include <QApplication>
#include <QWindow>

#include <memory>

using guitest::Answer;
using guitest::BoxAnswerer;
using guitest::Child;
using guitest::ClickAt;
using guitest::Key;
using guitest::Press;

namespace {

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class OneHandlerTest : public guitest::WindowTest {
    Q_OBJECT

private slots:
    void init()
    {
        WindowTest::init();
        if (QTest::currentTestFailed())
            return;
        // The focus starts on the first button of the tab sequence.
        QTRY_COMPARE(QApplication::focusWidget(), Child(window, facts::kTabSequence[0]));
    }

    // Return on the focused button clicks it at once: its boxes come, one after another, and a
    // Tab and Return typed while the first is open reach the box, not the window.
    void keysTypedWhileABoxIsOpenStartNothing()
    {
        BoxAnswerer answerer;
        bool typed = false;
        answerer.WhileOpen = [&] {
            if (typed)
                return;
            typed = true;
            Key(window, Qt::Key_Tab);
            Key(window, Qt::Key_Return);
        };
        Key(window, Qt::Key_Return);
        answerer.Settle(300);
        const auto& first = facts::kDemonstrations.front();
        QCOMPARE(int(answerer.Seen().size()), int(first.messages.size()));
        for (const auto& box : answerer.Seen())
            QCOMPARE(box.text, Text(first.messages.front()));
        QCOMPARE(answerer.MostOpenAtOnce(), 1);
        QVERIFY(window->isVisible());
    }

    void keysTypedAheadGiveOneBoxAtATime_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("boxes");
        // Each key reaches the window only once the boxes before it are answered, so each
        // Return runs the next button of the tab sequence, after the last box of the one before.
        QTest::newRow("Return Tab Return") << "R T R" << 6;
        QTest::newRow("Return Tab Return Tab Return") << "R T R T R" << 7;
        QTest::newRow("Alt+I Return") << "I R" << 4;
        QTest::newRow("Return, then a click on another button") << "R C" << 4;
    }

    void keysTypedAheadGiveOneBoxAtATime()
    {
        QFETCH(QString, keys);
        QFETCH(int, boxes);
        BoxAnswerer answerer;
        for (const QString& key : keys.split(u' ')) {
            if (key == "R")
                Key(window, Qt::Key_Return);
            else if (key == "T")
                Key(window, Qt::Key_Tab);
            else if (key == "I")
                Key(window, Qt::Key_I, Qt::AltModifier);
            else
                ClickAt(window, Child(window, "BtnSummeAusDrei1"));
        }
        answerer.Settle(300);
        QCOMPARE(int(answerer.Seen().size()), boxes);
        QCOMPARE(answerer.MostOpenAtOnce(), 1);
        QVERIFY(window->isVisible());
    }

    // What the user does a few milliseconds after the key or click that answers a box, while
    // that box's loop is still ending: once the box is off the screen, the input is the
    // window's, and is carried out after the handler that showed the box has returned. Where
    // the round's next box opens instead, the input came too early for it and starts nothing.
    void inputRightAfterAnAnswerIsCarriedOutOnceTheBoxHasGone_data()
    {
        QTest::addColumn<QString>("first"); // the button whose boxes come first
        QTest::addColumn<int>("answered"); // which of its boxes the input follows
        // "Return", or the button clicked, or pressed through assistive technology ("press ...")
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rounds"); // the buttons whose boxes are seen, in turn
        const QString focused = QString::fromLatin1(facts::kTabSequence[0]);
        QTest::newRow("a click after the only box")
            << "BtnSummeAusDrei1" << 0 << "BtnAufRufenCbR"
            << QStringList { "BtnSummeAusDrei1", "BtnAufRufenCbR" };
        QTest::newRow("a press after the only box")
            << "BtnSummeAusDrei1" << 0 << "press BtnAufRufenCbR"
            << QStringList { "BtnSummeAusDrei1", "BtnAufRufenCbR" };
        QTest::newRow("Return after the last box of the focused button's round")
            << focused << 2 << "Return" << QStringList { focused, focused };
        QTest::newRow("a click after the first of three boxes")
            << "BtnTextAusgeben1" << 0 << "BtnAufRufenCbR" << QStringList { "BtnTextAusgeben1" };
    }

    void inputRightAfterAnAnswerIsCarriedOutOnceTheBoxHasGone()
    {
        QFETCH(QString, first);
        QFETCH(int, answered);
        QFETCH(QString, input);
        QFETCH(QStringList, rounds);
        BoxAnswerer answerer;
        int answers = 0;
        answerer.RightAfterAnswer = [&] {
            if (answers++ != answered)
                return;
            if (input == "Return")
                Key(window, Qt::Key_Return);
            else if (input.startsWith("press "))
                QVERIFY(Press(Child(window, input.mid(6).toLatin1().constData())));
            else
                ClickAt(window, Child(window, input.toLatin1().constData()));
        };
        ClickAt(window, Child(window, first.toLatin1().constData()));
        answerer.Settle(300);

        QStringList expected;
        for (const QString& button : rounds) {
            for (const char* message : facts::MessagesOf(button.toStdString()))
                expected << QString::fromUtf8(message);
        }
        QStringList seen;
        for (const auto& box : answerer.Seen())
            seen << box.text;
        QCOMPARE(seen, expected);
        QCOMPARE(answerer.MostOpenAtOnce(), 1);
        QVERIFY(window->isVisible());
    }

    // What a screen reader's user does while a box is open: press another button, press the
    // close button, ask the window to close. None of it runs, then or after.
    void pressWhileABoxIsOpenDoesNothing()
    {
        {
            BoxAnswerer answerer;
            bool pressed = false;
            answerer.WhileOpen = [&] {
                if (pressed)
                    return;
                pressed = true;
                QVERIFY(Press(Child(window, "BtnAufRufenCbR")));
                QVERIFY(Press(Child(window, "BitBtnInformation")));
                QVERIFY(Press(Child(window, facts::kCloseButton)));
                QVERIFY(!window->close());
            };
            QVERIFY(Press(Child(window, "BtnSummeAusDrei1")));
            answerer.Settle(300);
            QCOMPARE(int(answerer.Seen().size()), 1);
            QCOMPARE(answerer.Seen().front().text,
                QString::fromUtf8(facts::MessagesOf("BtnSummeAusDrei1").front()));
            QCOMPARE(answerer.MostOpenAtOnce(), 1);
            QVERIFY(window->isVisible());
        }

        // With no box open, the same press works at once.
        BoxAnswerer next;
        QVERIFY(Press(Child(window, "BtnAufRufenCbR")));
        QTRY_COMPARE(int(next.Seen().size()), 1);
        QCOMPARE(next.Seen().front().text, QStringLiteral("15"));
    }

    // A press that came before a box opened, and is still on its way when it opens, is refused
    // inside the box's loop: it does not run after the box as if it were new.
    void pressQueuedBeforeABoxOpensNeverRunsLate()
    {
        BoxAnswerer answerer;
        QVERIFY(Press(Child(window, "BtnAufRufenCbR")));
        Key(window, Qt::Key_Return); // the focused first button, at once
        answerer.Settle(300);
        const auto& first = facts::kDemonstrations.front();
        QCOMPARE(int(answerer.Seen().size()), int(first.messages.size()));
        for (const auto& box : answerer.Seen())
            QCOMPARE(box.text, Text(first.messages.front()));
    }

    // Alt+S typed while a box is open goes to the box; the window stays, and so do the rest of
    // the handler's boxes.
    void closeAcceleratorWhileABoxIsOpenClosesNothing()
    {
        BoxAnswerer answerer({ Answer::ClickOk });
        answerer.WhileOpen = [&] { Key(window, Qt::Key_S, Qt::AltModifier); };
        ClickAt(window, Child(window, "BtnTextAusgeben1"));
        answerer.Settle(300);
        QCOMPARE(int(answerer.Seen().size()), 3);
        QVERIFY(window->isVisible());
    }

    // The press on the close button with no box open closes the window.
    void pressOnTheCloseButtonClosesTheWindow()
    {
        QVERIFY(Press(Child(window, facts::kCloseButton)));
        QTRY_VERIFY(!window->isVisible());
    }
};

int main(int argc, char** argv)
{
    return guitest::Run<OneHandlerTest>(argc, argv);
}

#include "tst_one_handler.moc"
