// Every button of the main window, clicked in-process: exactly the boxes it must show, answered
// the ways a user answers them, and nothing after them.
#include "GuiTest.h"
#include "InfoConfig.h"
#include "TForm1.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <memory>
#include <stdexcept>

using guitest::Answer;
using guitest::BoxAnswerer;
using guitest::Child;
using guitest::WindowOf;

Q_DECLARE_METATYPE(std::vector<Answer>)

namespace {

QString Title()
{
    return QString::fromStdString(comp::Application->Title.ToUtf8());
}

// A presenter whose plain boxes fail, as a broken toolkit might; errors still reach the real
// error box.
class FailingBoxes final : public comp::MessagePresenter {
public:
    explicit FailingBoxes(std::unique_ptr<comp::MessagePresenter> real)
        : real_(std::move(real))
    {
    }
    std::unique_ptr<comp::MessagePresenter> Release() { return std::move(real_); }

    void ShowMessage(const comp::Text&, const comp::Text&) override
    {
        throw std::runtime_error("Die Meldung ließ sich nicht zeigen");
    }
    comp::TModalResult MessageDlg(const comp::Text& caption, const comp::Text& text,
        comp::TMsgDlgType type, comp::TMsgDlgButtons buttons) override
    {
        return real_->MessageDlg(caption, text, type, buttons);
    }
    void ShowError(const comp::Text& caption, const comp::Text& message) override
    {
        real_->ShowError(caption, message);
    }

private:
    std::unique_ptr<comp::MessagePresenter> real_;
};

} // namespace

class DemonstrationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QWidget* window = nullptr;

    void Click(const char* name) { QTest::mouseClick(Child(window, name), Qt::LeftButton); }

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        window = guitest::ShowActive(*form);
        QVERIFY(window);
    }

    void cleanup()
    {
        window = nullptr;
        form.reset();
    }

    void buttonShowsItsBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<std::vector<Answer>>("answers");
        const QString hallo = QStringLiteral("Hallo, Welt!");
        const QString antwort = QStringLiteral("Die Antwort ist 42!");
        QTest::newRow("TextAusgeben1")
            << "BtnTextAusgeben1" << QStringList { hallo, hallo, hallo }
            << std::vector { Answer::ClickOk, Answer::Enter, Answer::Escape };
        QTest::newRow("TextAusgeben2")
            << "BtnTextAusgeben2" << QStringList { antwort, antwort, antwort }
            << std::vector { Answer::CloseBox, Answer::Escape, Answer::Enter };
        QTest::newRow("SummeAusDrei1")
            << "BtnSummeAusDrei1" << QStringList { "17" } << std::vector { Answer::Enter };
        QTest::newRow("SummeAusDrei2")
            << "BtnSummeAusDrei2" << QStringList { "17" } << std::vector { Answer::Escape };
        QTest::newRow("SummeAusDrei3")
            << "BtnSummeAusDrei3" << QStringList { "17" } << std::vector { Answer::CloseBox };
        QTest::newRow("call by value")
            << "BtnAufRufenCbV" << QStringList { "5" } << std::vector { Answer::ClickOk };
        QTest::newRow("call by reference")
            << "BtnAufRufenCbR" << QStringList { "15" } << std::vector { Answer::ClickOk };
    }

    // Clicked twice: the handlers keep nothing from one click to the next.
    void buttonShowsItsBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        QFETCH(std::vector<Answer>, answers);
        for (int click = 0; click < 2; ++click) {
            BoxAnswerer answerer(answers);
            Click(button.toLatin1().constData());
            answerer.Settle();
            QCOMPARE(int(answerer.Seen().size()), int(texts.size()));
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const auto& box = answerer.Seen()[std::size_t(i)];
                QCOMPARE(box.text, texts[i]);
                QCOMPARE(box.title, Title());
                QCOMPARE(box.icon, QMessageBox::NoIcon);
                QCOMPARE(box.buttons, QStringList { "OK" });
                QVERIFY(box.centredOnScreen);
            }
            QVERIFY(window->isVisible());
        }
    }

    void informationDialog_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<Answer>("answer");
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
        QCOMPARE(box.title, QStringLiteral("Informationen"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QStringList { "OK" });
        QVERIFY(box.centredOnScreen);
        const QString expected
            = QStringLiteral("Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)\n\n")
            + QString::fromUtf8(InfoAuthor.Utf8()) + QStringLiteral("\n\n\n\n\n\nKontakt: ")
            + QString::fromUtf8(InfoContact.Utf8());
        QCOMPARE(box.text, expected);
        QVERIFY(window->isVisible());
    }

    void informationTextIsStoredWithCarriageReturns()
    {
        const std::string expected
            = std::string("Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)\r\r")
            + comp::Text(InfoAuthor).Bytes()
            + "\r\r\r\r\r\rKontakt: " + comp::Text(InfoContact).Bytes();
        QCOMPARE(InformationText().Bytes(), expected);
        QCOMPARE(std::count(expected.begin(), expected.end(), '\r'), 8);
        QVERIFY(expected.find('\n') == std::string::npos);
    }

    void errorFromABoxIsShownAndTheWindowKeepsWorking()
    {
        auto* failing = new FailingBoxes(comp::Application->SetPresenter(nullptr));
        comp::Application->SetPresenter(std::unique_ptr<comp::MessagePresenter>(failing));
        {
            BoxAnswerer answerer;
            Click("BtnTextAusgeben1");
            answerer.Settle();
            // The first box fails; the error box shows why, and the other two never open.
            QCOMPARE(int(answerer.Seen().size()), 1);
            const auto& box = answerer.Seen().front();
            QCOMPARE(box.title, Title());
            QCOMPARE(box.text, QStringLiteral("Die Meldung ließ sich nicht zeigen"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QStringList { "OK" });
        }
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
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* box = QApplication::activeModalWidget();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        Click("BtnSummeAusDrei2");
        QVERIFY2(copied.contains(QStringLiteral("\n17\n")), qPrintable(copied));
        QVERIFY(copied.contains(Title()));
        QVERIFY(copied.contains(QStringLiteral("\nOK\n")));
    }
};

int main(int argc, char** argv)
{
    return guitest::Run<DemonstrationsTest>(argc, argv);
}

#include "tst_demonstrations.moc"
