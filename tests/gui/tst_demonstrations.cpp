// Every button of the main window, clicked in-process: exactly the boxes it must show, answered
// the ways a user answers them, and nothing after them.
#include "GuiTest.h"
#include "InfoConfig.h"
#include "TForm1.h"
#include "WindowFacts.h"
#include "WindowTest.h"
#include "core/BoxDescription.h"
#include "core/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using guitest::Answer;
using guitest::BoxAnswerer;
using guitest::Child;
using guitest::WindowOf;

// Makes the vector type known to Qt's meta-type system, which stores the "answers" column of
// buttonShowsItsBoxes and gives it back to QFETCH. The macro has to stand outside every namespace,
// so it cannot move into the anonymous one below.
Q_DECLARE_METATYPE(std::vector<Answer>)

namespace {

// Reads the title from the application at each call, so a comparison uses the title as it stands
// then.
QString Title()
{
    return QString::fromStdString(comp::Application->Title.ToUtf8());
}

// A presenter whose plain boxes fail, as a broken toolkit might; errors still reach the real
// error box.
class FailingBoxes final : public comp::MessagePresenter {
public:
    // Takes ownership of the real presenter, which must not be null: Show calls it for each box
    // that does not fail.
    explicit FailingBoxes(std::unique_ptr<comp::MessagePresenter> real)
        : real_(std::move(real))
    {
    }
    // Gives the real presenter back and leaves this object without one. No box may be shown
    // through it afterwards, since Show would then forward to a null pointer.
    std::unique_ptr<comp::MessagePresenter> Release() { return std::move(real_); }

    comp::TModalResult Show(const comp::BoxDescription& box) override
    {
        // A box counts as plain when it equals the description DescribeMessage builds from the
        // same caption and text. An error box differs from that, so it passes on to the real
        // presenter instead of throwing again while the first error is being reported.
        if (box == comp::DescribeMessage(box.caption, box.text))
            throw std::runtime_error("Die Meldung ließ sich nicht zeigen");
        return real_->Show(box);
    }

private:
    std::unique_ptr<comp::MessagePresenter> real_;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup of the
// fixture around each data row. Click does not return while a modal box is open, because the box
// runs its own event loop inside the click. Whatever answers the box, a BoxAnswerer or a zero
// timer, must therefore be set up before Click or the dialog function is called.
class DemonstrationsTest : public guitest::WindowTest {
    Q_OBJECT

    void Click(const char* name) { QTest::mouseClick(Child(window, name), Qt::LeftButton); }

private slots:
    // First in this file: the preparation happens once a run, on the first move or key press.
    // The pointer's first move over the window builds the first box ahead of the click; that box
    // is neither shown nor left behind, and the click then shows its own.
    void movingThePointerPreparesABoxAndShowsNone()
    {
        // Installed on the application object, the filter sees the events of all widgets in this
        // thread and counts those of dialogs. It returns false so that each event still reaches
        // its receiver.
        struct Recorder final : QObject {
            int prepared = 0;
            int shown = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (qobject_cast<QDialog*>(watched)) {
                    // Qt sends Polish once a widget is fully built and about to be used, and Show
                    // when it appears. A box prepared ahead thus adds to the first count and not
                    // to the second; the comparison adds 0 or 1.
                    prepared += event->type() == QEvent::Polish;
                    shown += event->type() == QEvent::Show;
                }
                return false;
            }
        } recorder;
        const qsizetype topLevels = QApplication::topLevelWidgets().size();
        QApplication::instance()->installEventFilter(&recorder);
        QTest::mouseMove(Child(window, "BitBtnInformation"));
        // Lets the event loop run, so that preparation or deletion put off to a later turn is done
        // before the counts are read.
        QTest::qWait(50);
        // Taken off before the checks, since a failing check returns from the function at once,
        // and before the click, whose own box would add to both counts.
        QApplication::instance()->removeEventFilter(&recorder);
        QCOMPARE(recorder.shown, 0);
        // Without this check the two around it would also pass if the move had prepared nothing at
        // all.
        QVERIFY(recorder.prepared > 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);

        BoxAnswerer answerer;
        Click("BitBtnInformation");
        answerer.Settle();
        QCOMPARE(int(answerer.Seen().size()), 1);
        QCOMPARE(answerer.Seen().front().icon, QString::fromUtf8(facts::kInformationIcon));
    }

    void buttonShowsItsBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<std::vector<Answer>>("answers");
        // Each button's boxes are answered in another of the ways a user answers them.
        const std::vector<std::vector<Answer>> answers {
            { Answer::ClickOk, Answer::Enter, Answer::Escape },
            { Answer::CloseBox, Answer::Escape, Answer::Enter },
            { Answer::Enter },
            { Answer::Escape },
            { Answer::CloseBox },
            { Answer::ClickOk },
        };
        std::size_t row = 0;
        for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
            // The information button has its own caption, icon and text, which informationDialog
            // checks. It is skipped before the row counter moves, so it uses up no set of answers.
            if (demonstration.information)
                continue;
            QStringList texts;
            for (const char* text : demonstration.messages)
                texts << QString::fromUtf8(text);
            // The sets of answers are dealt out in turn and start over after the sixth: row 0 gets
            // the first set, row 5 the last and row 6 the first again. The order of
            // kDemonstrations therefore decides which button gets which set, and the two sets of
            // three answers go to the first two rows.
            QTest::newRow(demonstration.button) << QString::fromLatin1(demonstration.button)
                                                << texts << answers[row++ % answers.size()];
        }
    }

    // Clicked twice: the handlers keep nothing from one click to the next.
    void buttonShowsItsBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        QFETCH(std::vector<Answer>, answers);
        for (int click = 0; click < 2; ++click) {
            // A new answerer for each click starts with an empty list of seen boxes and with the
            // first answer again.
            BoxAnswerer answerer(answers);
            Click(button.toLatin1().constData());
            // Waits before counting, so that a surplus box that opens late makes the count wrong
            // instead of going unnoticed.
            answerer.Settle();
            QCOMPARE(int(answerer.Seen().size()), int(texts.size()));
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const auto& box = answerer.Seen()[std::size_t(i)];
                QCOMPARE(box.text, texts[i]);
                QCOMPARE(box.title, Title());
                QCOMPARE(box.icon, QString());
                QCOMPARE(box.buttons, QStringList { "OK" });
                QVERIFY(box.centredOnScreen);
            }
            // The key or click that answered the last box must not have reached the main window
            // and closed it.
            QVERIFY(window->isVisible());
        }
    }

    void informationDialog_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<Answer>("answer");
        // Each road is paired with two answers, so the four rows cover both roads and all four
        // answers once.
        QTest::newRow("click, OK") << "click" << Answer::ClickOk;
        QTest::newRow("Alt+I, Escape") << "alt-i" << Answer::Escape;
        QTest::newRow("click, close box") << "click" << Answer::CloseBox;
        QTest::newRow("Alt+I, Enter") << "alt-i" << Answer::Enter;
    }

    void informationDialog()
    {
        QFETCH(QString, road);
        QFETCH(Answer, answer);
        BoxAnswerer answerer({ answer });
        if (road == "alt-i")
            QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        else
            Click("BitBtnInformation");
        QTRY_COMPARE(int(answerer.Seen().size()), 1);
        answerer.Settle();
        QCOMPARE(int(answerer.Seen().size()), 1);
        const auto& box = answerer.Seen().front();
        QCOMPARE(box.title, QString::fromUtf8(facts::kInformationCaption));
        QCOMPARE(box.icon, QString::fromUtf8(facts::kInformationIcon));
        QCOMPARE(box.buttons, QStringList { "OK" });
        QVERIFY(box.centredOnScreen);
        QStringList lines;
        for (const std::string& line :
            facts::InformationLines(InfoAuthor.Utf8(), InfoContact.Utf8()))
            lines << QString::fromStdString(line);
        // The box shows its lines separated by line feeds, while the stored text separates them by
        // carriage returns, as the next test checks.
        const QString expected = lines.join(u'\n');
        QCOMPARE(box.text, expected);
        QVERIFY(window->isVisible());
    }

    void informationTextIsStoredWithCarriageReturns()
    {
        // The lines, each stored as Windows-1252, between single carriage returns.
        const std::vector<std::string> lines
            = facts::InformationLines(InfoAuthor.Utf8(), InfoContact.Utf8());
        std::string expected;
        // The separator goes before every line but the first, so lines a, b and c give "a\rb\rc"
        // with none at the end. Eight returns in the whole text thus mean nine lines.
        for (std::size_t i = 0; i < lines.size(); ++i)
            expected += (i ? "\r" : "") + comp::Text::FromUtf8(lines[i]).Bytes();
        QCOMPARE(InformationText().Bytes(), expected);
        QCOMPARE(std::count(expected.begin(), expected.end(), '\r'), 8);
        QVERIFY(expected.find('\n') == std::string::npos);
    }

    void errorFromABoxIsShownAndTheWindowKeepsWorking()
    {
        // Passing null takes the real presenter out of the application so that it can be wrapped.
        // No box may open until the next line has installed the wrapper. The application then owns
        // the wrapper, and the raw pointer is kept just to reach Release later.
        auto* failing = new FailingBoxes(comp::Application->SetPresenter(nullptr));
        comp::Application->SetPresenter(std::unique_ptr<comp::MessagePresenter>(failing));
        {
            // The block ends this answerer before the real presenter returns and the second
            // answerer starts, so that two of them do not watch for the same boxes.
            BoxAnswerer answerer;
            Click("BtnTextAusgeben1");
            answerer.Settle();
            // The first box fails; the error box shows why, and the other two never open.
            QCOMPARE(int(answerer.Seen().size()), 1);
            const auto& box = answerer.Seen().front();
            QCOMPARE(box.title, Title());
            QCOMPARE(box.text, QStringLiteral("Die Meldung ließ sich nicht zeigen"));
            QCOMPARE(box.icon, QStringLiteral("Fehler"));
            QCOMPARE(box.buttons, QStringList { "OK" });
        }
        // The argument is evaluated first, so the real presenter is out of the wrapper before it
        // replaces it. The pointer to the wrapper must not be used after this.
        comp::Application->SetPresenter(failing->Release());
        BoxAnswerer answerer;
        Click("BtnAufRufenCbR");
        answerer.Settle();
        QCOMPARE(int(answerer.Seen().size()), 1);
        QCOMPARE(answerer.Seen().front().text, QStringLiteral("15"));
    }

    void boxesCopyTheirTextOnCtrlC()
    {
        QString copied;
        // The timer is started before the click and fires inside the box's own event loop. It
        // reads the clipboard and then closes the box with Escape, which lets Click return.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* box = QApplication::activeModalWidget();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        Click("BtnSummeAusDrei2");
        // The line feeds on both sides make sure that 17 stands on a line of its own and is not
        // part of a longer number.
        QVERIFY2(copied.contains(QStringLiteral("\n17\n")), qPrintable(copied));
        QVERIFY(copied.contains(Title()));
        QVERIFY(copied.contains(QStringLiteral("\nOK\n")));
    }

    // A short text stands on one line; a long one wraps within half the screen's width and shows
    // whole.
    void longTextsWrapAtHalfTheScreensWidth_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << 3 << false;
        QTest::newRow("long") << 200 << true;
    }
    void longTextsWrapAtHalfTheScreensWidth()
    {
        QFETCH(int, words);
        QFETCH(bool, wraps);
        std::string text;
        // Three words give 14 characters, 200 words give 999, with single spaces as the places to
        // wrap.
        for (int i = 0; i < words; ++i)
            text += i ? " Wort" : "Wort";
        // The box is gone once ShowMessage returns, so the callback stores the label's measures
        // here for the checks below.
        QSize shown;
        int needed = 0;
        int lineSpacing = 0;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(guitest::OpenBox() && guitest::OpenBox()->isVisible());
            QDialog* box = guitest::OpenBox();
            if (const QLabel* label = guitest::BoxText(*box)) {
                shown = label->size();
                // The height the text takes when wrapped at the label's actual width; a lower
                // label would cut off lines.
                needed = label->heightForWidth(label->width());
                lineSpacing = label->fontMetrics().lineSpacing();
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        comp::ShowMessage(comp::Text::FromUtf8(text));
        const int widest
            = comp::BoxTextMaxWidth(QGuiApplication::primaryScreen()->geometry().width());
        QVERIFY2(shown.width() <= widest, qPrintable(QString::number(shown.width())));
        // A label higher than two lines counts as wrapped. One line stays below that even with a
        // little margin around it.
        QCOMPARE(shown.height() > 2 * lineSpacing, wraps);
        if (wraps) {
            QCOMPARE(shown.width(), widest);
            QVERIFY2(shown.height() >= needed,
                qPrintable(QStringLiteral("%1 of %2").arg(shown.height()).arg(needed)));
        }
    }

    // The buttons stand left to right in the description's order, the row at the bottom right:
    // as far from the right edge as from the bottom; the default one has the focus.
    void buttonsStandInTheirOrderAtTheBottomRight()
    {
        QStringList order;
        // The distances start at -1, so the check for more than 0 fails if the callback has
        // measured nothing.
        int fromRight = -1;
        int fromBottom = -1;
        QString focused;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(guitest::OpenBox() && guitest::OpenBox()->isVisible());
            QDialog* box = guitest::OpenBox();
            QList<QPushButton*> buttons = guitest::BoxButtons(*box);
            // Sorted by the position on screen, so that the order compared below is where the
            // buttons stand and not how the list was built. mapTo gives box coordinates even for
            // buttons inside a nested widget.
            std::sort(buttons.begin(), buttons.end(), [box](QPushButton* one, QPushButton* other) {
                return one->mapTo(box, QPoint()).x() < other->mapTo(box, QPoint()).x();
            });
            for (QPushButton* button : buttons)
                order << button->text();
            const QRect last(buttons.last()->mapTo(box, QPoint()), buttons.last()->size());
            // QRect::right() is the last column inside the rectangle, hence the 1 taken off. In a
            // box 300 wide, a button at 210 with width 80 ends in column 289, which leaves 300 - 1
            // - 289 = 10 free columns. The bottom is measured the same way.
            fromRight = box->width() - 1 - last.right();
            fromBottom = box->height() - 1 - last.bottom();
            // The box's own focus, which it has whenever it is the active window.
            if (auto* focus = qobject_cast<QPushButton*>(box->focusWidget()))
                focused = focus->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        comp::MessageDlg("Weiter?", comp::TMsgDlgType::mtConfirmation,
            { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo, comp::TMsgDlgBtn::mbCancel }, 0);
        QCOMPARE(order, (QStringList { "&Ja", "&Nein", "Abbrechen" }));
        QVERIFY2(fromRight > 0 && fromRight == fromBottom,
            qPrintable(QStringLiteral("%1 from the right, %2 from the bottom")
                           .arg(fromRight)
                           .arg(fromBottom)));
        QCOMPARE(focused, QStringLiteral("&Ja"));
    }

    // A question without Cancel is answered by its buttons only; with Cancel, Escape cancels;
    // Enter takes the first button.
    void typedDialogsAnswerEscapeEnterAndTheCloseBox_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("staysOpen");
        const auto result = [](comp::TModalResult r) { return static_cast<int>(r); };
        // Escape leaves this question open, so mrNo does not come from the key: it is the result
        // of the click on "&Nein" with which the callback finally answers the box.
        QTest::newRow("Yes/No, Escape")
            << false << int(Qt::Key_Escape) << result(comp::TModalResult::mrNo) << true;
        QTest::newRow("Yes/No, Enter")
            << false << int(Qt::Key_Return) << result(comp::TModalResult::mrYes) << false;
        QTest::newRow("Yes/No/Cancel, Escape")
            << true << int(Qt::Key_Escape) << result(comp::TModalResult::mrCancel) << false;
        // A button's letter alone presses it, as in the desktop's boxes.
        QTest::newRow("Yes/No, N")
            << false << int(Qt::Key_N) << result(comp::TModalResult::mrNo) << false;
        QTest::newRow("Yes/No/Cancel, J")
            << true << int(Qt::Key_J) << result(comp::TModalResult::mrYes) << false;
    }

    void typedDialogsAnswerEscapeEnterAndTheCloseBox()
    {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(int, expected);
        QFETCH(bool, staysOpen);
        bool openAfterKey = false;
        bool openAfterCloseBox = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            // The box may be destroyed while the event loop runs in the waits below. The QPointer
            // then turns null, and the box counts as closed.
            const QPointer<QWidget> box = QApplication::activeModalWidget();
            QTest::keyClick(box, static_cast<Qt::Key>(key));
            QTest::qWait(20);
            openAfterKey = box && box->isVisible();
            // The key has answered the box, and openAfterCloseBox stays false, which is what the
            // rows with staysOpen false expect.
            if (!openAfterKey)
                return;
            // A question that ignored Escape must ignore its close box too, so both flags are
            // compared with staysOpen.
            box->close();
            QTest::qWait(20);
            openAfterCloseBox = box && box->isVisible();
            // Whatever it did, the box is answered, so that the dialog returns.
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("&Nein"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        comp::TMsgDlgButtons buttons { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo };
        if (withCancel)
            buttons.Include(comp::TMsgDlgBtn::mbCancel);
        const comp::TModalResult answer
            = comp::MessageDlg("Weiter?", comp::TMsgDlgType::mtConfirmation, buttons, 0);
        QCOMPARE(openAfterKey, staysOpen);
        QCOMPARE(openAfterCloseBox, staysOpen);
        QCOMPARE(static_cast<int>(answer), expected);
    }
};

// Run sets up the application before it constructs the test object, since the tests and the forms
// they show rely on it. The arguments go on to Qt Test, so single functions can be chosen on the
// command line.
int main(int argc, char** argv)
{
    return guitest::Run<DemonstrationsTest>(argc, argv);
}

#include "tst_demonstrations.moc"
