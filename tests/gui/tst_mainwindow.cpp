// The main window as the toolkit shows it: every control where the description puts it, with
// its caption and font; tab order; the roads that close it.
#include "Glyphs.h"
#include "GuiTest.h"
#include "TForm1.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <utility>

using guitest::Child;
using guitest::WindowOf;

namespace {

// Whether every opaque pixel of `picture` is somewhere in `image` in its own colour.
bool ShowsPicture(const QImage& image, const comp::PixelImage& picture)
{
    for (int top = 0; top + picture.Height <= image.height(); ++top) {
        for (int left = 0; left + picture.Width <= image.width(); ++left) {
            bool matches = true;
            for (int y = 0; y < picture.Height && matches; ++y) {
                for (int x = 0; x < picture.Width && matches; ++x) {
                    const QRgb pixel = picture.At(x, y);
                    matches = qAlpha(pixel) == 0 || image.pixel(left + x, top + y) == pixel;
                }
            }
            if (matches)
                return true;
        }
    }
    return false;
}

struct Row {
    const char* name;
    const char* qtClass;
    const char* parent;
    QRect geometry;
    const char* caption;
    const char* font;
    int pixelSize;
    bool bold;
    bool italic;
    QColor textColour;
};

const QColor black(0, 0, 0);
const QColor navy(0, 0, 0x80);

// The window's controls: position, size, caption and font as the description has them. Labels
// size themselves to their text, so only their position is fixed.
const Row rows[] = {
    { "PnlUeberschrift", "QLabel", "Form1", { 16, 16, 633, 57 },
        "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)", "Arial", 16, true, false, navy },
    { "GrpBoxKapitel1", "QGroupBox", "Form1", { 16, 96, 289, 233 },
        "Kapitel 1: Aufbau einer Prozedur", "Arial", 11, true, false, black },
    { "LblKapitel1", "QLabel", "GrpBoxKapitel1", { 16, 32, -1, -1 },
        "Prozedur \"ToeneAusgeben\" (bzw. \"TextAusgeben\")", "Arial", 11, false, true, black },
    { "BtnTextAusgeben1", "QPushButton", "GrpBoxKapitel1", { 16, 64, 113, 41 }, "TextAusgeben1(3);",
        "Arial", 11, false, false, black },
    { "BtnTextAusgeben2", "QPushButton", "GrpBoxKapitel1", { 16, 120, 209, 41 },
        "TextAusgeben2(3,'Die Antwort ist 42!');", "Arial", 11, false, false, black },
    { "GrpBoxKapitel2", "QGroupBox", "Form1", { 320, 96, 329, 233 },
        "Kapitel 2: Aufbau einer Funktion", "Arial", 11, true, false, black },
    { "LblKapitel2", "QLabel", "GrpBoxKapitel2", { 16, 32, -1, -1 }, "Funktion \"SummeAusDrei\"",
        "Arial", 11, false, true, black },
    { "BtnSummeAusDrei1", "QPushButton", "GrpBoxKapitel2", { 16, 64, 193, 41 },
        "Ergebnis := SummeAusDrei(3,5,9); ShowMessage(IntToStr(Ergebnis));", "Arial", 11, false,
        false, black },
    { "BtnSummeAusDrei2", "QPushButton", "GrpBoxKapitel2", { 16, 120, 257, 41 },
        "ShowMessage(IntToStr(SummeAusDrei(3,5,9)));", "Arial", 11, false, false, black },
    { "BtnSummeAusDrei3", "QPushButton", "GrpBoxKapitel2", { 16, 176, 297, 41 },
        "Wiederholungen := 1; Ergebnis := SummeAusDrei(3,5,9); "
        "TextAusgeben2(Wiederholungen,IntToStr(Ergebnis));",
        "Arial", 11, false, false, black },
    { "GrpBoxKapitel3_cbv", "QGroupBox", "Form1", { 16, 344, 289, 121 },
        "Kapitel 3.2.1: Werteparameter (call by value)", "Arial", 11, true, false, black },
    { "LblKapitel321", "QLabel", "GrpBoxKapitel3_cbv", { 16, 32, -1, -1 }, "Prozedur \"MachWas1\"",
        "Arial", 11, false, true, black },
    { "BtnAufRufenCbV", "QPushButton", "GrpBoxKapitel3_cbv", { 16, 64, 105, 41 }, "AufRufen (CbV)",
        "Arial", 11, false, false, black },
    { "BitBtnInformation", "QPushButton", "Form1", { 440, 488, 97, 41 }, "&Information", "Arial",
        11, false, false, black },
    { "BitBtnSchliessen", "QPushButton", "Form1", { 551, 488, 97, 41 }, "&Schließen",
        "MS Sans Serif", 11, false, false, black },
    { "GrpBoxKapitel3_cbr", "QGroupBox", "Form1", { 320, 344, 329, 121 },
        "Kapitel 3.2.2: Referenzparameter (call by reference)", "Arial", 11, true, false, black },
    { "LblKapitel322", "QLabel", "GrpBoxKapitel3_cbr", { 16, 32, -1, -1 }, "Prozedur \"MachWas2\"",
        "Arial", 11, false, true, black },
    { "BtnAufRufenCbR", "QPushButton", "GrpBoxKapitel3_cbr", { 16, 64, 105, 41 }, "AufRufen (CbR)",
        "Arial", 11, false, false, black },
};

const char* const tabSequence[] = { "BtnTextAusgeben1", "BtnTextAusgeben2", "BtnSummeAusDrei1",
    "BtnSummeAusDrei2", "BtnSummeAusDrei3", "BtnAufRufenCbV", "BitBtnInformation",
    "BitBtnSchliessen", "BtnAufRufenCbR" };

QString Caption(const QWidget* widget)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

QColor TextColour(const QWidget* widget)
{
    return widget->palette().color(
        qobject_cast<const QAbstractButton*>(widget) ? QPalette::ButtonText : QPalette::WindowText);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QWidget* window = nullptr;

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

    void windowHasCaptionSizeAndIcon()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Demoprogramm [...] (V1.0)"));
        // The outer size counts the frame, which Qt's offscreen platform also draws.
        QCOMPARE(window->frameGeometry().size(), QSize(682, 585));
        const QRect screen = window->screen()->geometry();
        QVERIFY((window->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->windowIcon().availableSizes().value(0), QSize(32, 32));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void controls_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::newRow(rows[i].name) << i;
    }

    void controls()
    {
        QFETCH(int, row);
        const Row& expected = rows[row];
        QWidget* widget = Child(window, expected.name);
        QVERIFY(widget);
        QCOMPARE(widget->metaObject()->className(), expected.qtClass);
        QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
        QCOMPARE(Caption(widget), QString::fromUtf8(expected.caption));
        if (expected.geometry.width() < 0) {
            QCOMPARE(widget->pos(), expected.geometry.topLeft());
            QCOMPARE(widget->size(), widget->sizeHint());
        } else {
            QCOMPARE(widget->geometry(), expected.geometry);
        }
        const QFont font = widget->font();
        QCOMPARE(font.family(), QString::fromLatin1(expected.font));
        QCOMPARE(font.pixelSize(), expected.pixelSize);
        QCOMPARE(font.bold(), expected.bold);
        QCOMPARE(font.italic(), expected.italic);
        QCOMPARE(TextColour(widget), expected.textColour);
        // The fonts of the description stand for installed relatives.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        const bool button = qobject_cast<QPushButton*>(widget) != nullptr;
        QCOMPARE(widget->focusPolicy(), button ? Qt::StrongFocus : Qt::NoFocus);
        if (button)
            QVERIFY(!static_cast<QPushButton*>(widget)->autoDefault());
    }

    // The bit buttons show the layer's glyph pictures, pixel for pixel, as the Win32 part does.
    void bitmapButtonsShowGlyphs()
    {
        const std::pair<const char*, comp::TBitBtnKind> kinds[] {
            { "BitBtnInformation", comp::TBitBtnKind::bkHelp },
            { "BitBtnSchliessen", comp::TBitBtnKind::bkClose },
        };
        for (const auto& [name, kind] : kinds) {
            const QImage shown
                = Child(window, name)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const comp::PixelImage glyph = comp::DecodeXpm(*comp::glyphs::ForKind(kind));
            QVERIFY2(ShowsPicture(shown, glyph), name);
        }
        for (const char* name : { "BtnTextAusgeben1", "BtnAufRufenCbV" })
            QVERIFY2(static_cast<QPushButton*>(Child(window, name))->icon().isNull(), name);
    }

    void longCaptionsWrapInsideTheirButtons()
    {
        auto lines = [&](const char* name) {
            QWidget* button = Child(window, name);
            QImage image = button->grab().toImage();
            // Count bands of rows that hold dark text pixels between the button's borders.
            int bands = 0;
            bool inText = false;
            for (int y = 4; y < image.height() - 4; ++y) {
                bool dark = false;
                for (int x = 6; x < image.width() - 6 && !dark; ++x)
                    dark = qGray(image.pixel(x, y)) < 100;
                bands += dark && !inText;
                inText = dark;
            }
            return bands;
        };
        QCOMPARE(lines("BtnSummeAusDrei3"), 2);
        QCOMPARE(lines("BtnSummeAusDrei1"), 2);
        QCOMPARE(lines("BtnAufRufenCbV"), 1);
        QCOMPARE(lines("BtnAufRufenCbR"), 1);
        QCOMPARE(lines("BtnTextAusgeben1"), 1);
    }

    void tabWalksTheSequenceAndWrapsAround()
    {
        QCOMPARE(QApplication::focusWidget(), Child(window, tabSequence[0]));
        for (int step = 1; step <= int(std::size(tabSequence)) + 1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const char* expected = tabSequence[step % std::size(tabSequence)];
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(tabSequence[0]));
    }

    void resizingMovesNothing()
    {
        std::vector<QRect> before;
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* child : children)
            before.push_back(child->geometry());
        for (const QSize size : { QSize(1000, 800), QSize(300, 200) }) {
            window->resize(size);
            QApplication::processEvents();
            for (std::size_t i = 0; i < before.size(); ++i)
                QCOMPARE(children[qsizetype(i)]->geometry(), before[i]);
        }
    }

    void closeRoadsCloseTheWindow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Alt+S") << "alt-s";
        QTest::newRow("Schließen clicked") << "click";
        QTest::newRow("Space on focused Schließen") << "space";
        QTest::newRow("close box") << "close";
    }

    void closeRoadsCloseTheWindow()
    {
        QFETCH(QString, road);
        bool handlerRan = false;
        form->BitBtnSchliessen->OnClick = [&](comp::TObject*) { handlerRan = true; };
        auto* button = static_cast<QPushButton*>(Child(window, "BitBtnSchliessen"));
        if (road == "alt-s") {
            QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
        } else if (road == "click") {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (road == "space") {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            window->close();
        }
        QTRY_VERIFY(!window->isVisible());
        // A close button closes its form without raising its click event.
        QVERIFY(!handlerRan);
    }

    void otherLettersTriggerNothing()
    {
        QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
        QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
        QTest::qWait(50);
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Last: closing the application's main form ends the application.
    void closingTheMainFormTerminatesTheApplication()
    {
        cleanup();
        TForm1* main = nullptr;
        comp::Application->CreateForm(main);
        QCOMPARE(comp::Application->MainForm(), main);
        QWidget* mainWindow = guitest::ShowActive(*main);
        QVERIFY(mainWindow);
        QVERIFY(!comp::Application->Terminated());
        QTest::keyClick(mainWindow, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!mainWindow->isVisible());
        QVERIFY(comp::Application->Terminated());
    }
};

int main(int argc, char** argv)
{
    return guitest::Run<MainWindowTest>(argc, argv);
}

#include "tst_mainwindow.moc"
