// The main window as the toolkit shows it: every control where the description puts it, with
// its caption and font; tab order; the roads that close it.
#include "GuiTest.h"
#include "TForm1.h"
#include "WindowFacts.h"
#include "WindowTest.h"
#include "core/Glyphs.h"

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

const QColor black(0, 0, 0);
const QColor navy(0, 0, 0x80);

QString ToQString(const comp::Text& text)
{
    return QString::fromStdString(text.ToUtf8());
}

// The Qt class that shows a component of the layer.
const char* QtClassOf(const comp::TControl& control)
{
    if (dynamic_cast<const comp::TButton*>(&control))
        return "QPushButton";
    if (dynamic_cast<const comp::TGroupBox*>(&control))
        return "QGroupBox";
    return "QLabel"; // panels and labels
}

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

class MainWindowTest : public guitest::WindowTest {
    Q_OBJECT

private slots:
    void windowHasCaptionSizeAndIcon()
    {
        QCOMPARE(window->windowTitle(), QString::fromUtf8(facts::kWindow.caption));
        // The outer size counts the frame, which Qt's offscreen platform also draws.
        QCOMPARE(
            window->frameGeometry().size(), QSize(facts::kWindow.width, facts::kWindow.height));
        const QRect screen = window->screen()->geometry();
        QVERIFY((window->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->windowIcon().availableSizes().value(0), QSize(32, 32));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        for (const facts::Control& control : facts::kControls)
            QTest::newRow(control.name) << QString::fromLatin1(control.name);
    }

    // Each native widget shows its component: class, parent, caption, geometry and font. What
    // the components hold is checked against the window's facts in the unit tests.
    void controls()
    {
        QFETCH(QString, name);
        const comp::TControl* control = nullptr;
        for (const auto& component : form->Components()) {
            if (ToQString(component->Name) == name)
                control = dynamic_cast<const comp::TControl*>(component.get());
        }
        QVERIFY(control);
        QWidget* widget = Child(window, name.toLatin1().constData());
        QVERIFY(widget);
        QVERIFY2(widget->inherits(QtClassOf(*control)), widget->metaObject()->className());
        QCOMPARE(widget->parentWidget()->objectName(), ToQString(control->Parent()->Name));
        QCOMPARE(Caption(widget), ToQString(control->Caption));
        const QRect stored(control->Left, control->Top, control->Width, control->Height);
        if (dynamic_cast<const comp::TLabel*>(control)) {
            // Labels size themselves to their text, so only their position is fixed.
            QCOMPARE(widget->pos(), stored.topLeft());
            QCOMPARE(widget->size(), widget->sizeHint());
        } else {
            QCOMPARE(widget->geometry(), stored);
        }
        const comp::TFont& expected = control->EffectiveFont();
        const QFont font = widget->font();
        // Where the described face is missing the layer asks for one of its substitutes (which
        // Qt keeps in lower case).
        const QString described = ToQString(expected.Name);
        QVERIFY2(font.family() == described
                || QFont::substitutes(described).contains(font.family(), Qt::CaseInsensitive),
            qPrintable(font.family()));
        QCOMPARE(font.pixelSize(), -expected.Height);
        QCOMPARE(font.bold(), expected.Style.Contains(comp::TFontStyle::fsBold));
        QCOMPARE(font.italic(), expected.Style.Contains(comp::TFontStyle::fsItalic));
        QCOMPARE(TextColour(widget), expected.Color == comp::TColor::clNavy ? navy : black);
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
            const comp::PixelImage glyph = comp::DecodeXpm(comp::glyphs::ForKind(kind)->picture);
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
        QCOMPARE(QApplication::focusWidget(), Child(window, facts::kTabSequence[0]));
        for (int step = 1; step <= int(std::size(facts::kTabSequence)) + 1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const char* expected = facts::kTabSequence[step % std::size(facts::kTabSequence)];
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(
            QApplication::focusWidget()->objectName(), QString::fromLatin1(facts::kTabSequence[0]));
    }

    // The first button is drawn with its focus frame from the start, before any key is pressed:
    // as it is drawn once Tab has gone round to it, and unlike it drawn without the focus.
    void focusFrameShowsOnTheFirstButtonFromTheStart()
    {
        QWidget* first = Child(window, facts::kTabSequence[0]);
        QCOMPARE(QApplication::focusWidget(), first);
        const QImage atStart = first->grab().toImage();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(!first->hasFocus());
        const QImage withoutFocus = first->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(first->hasFocus());
        const QImage afterTab = first->grab().toImage();
        QVERIFY2(afterTab != withoutFocus, "the style draws a focus frame at all");
        QVERIFY2(atStart == afterTab, "drawn at the start as with the focus frame");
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
