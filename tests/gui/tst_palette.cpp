// The window and its boxes under light and dark desktop palettes: every text read back from the
// drawn pixels stays readable against what it is drawn on, and the light look keeps its navy
// heading.
#include "GuiTest.h"
#include "TForm1.h"
#include "core/Contrast.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using guitest::Child;

namespace {

// The least contrast the web's accessibility guidelines ask of normal text.
constexpr double kLeastContrast = 4.5;

double Contrast(const QColor& one, const QColor& other)
{
    return comp::ContrastRatio(
        { one.redF(), one.greenF(), one.blueF() }, { other.redF(), other.greenF(), other.blueF() });
}

// A colour drawn on fewer pixels than this is a fringe of the anti-aliasing, not the ink.
constexpr int kLeastInkPixels = 8;

// What a text looks like on screen: the colour most of its area has, and of the colours drawn on
// enough pixels to be strokes, the one that stands out most from it.
struct Reading {
    QColor background;
    QColor ink;
    double contrast = 0;
};

Reading Read(const QImage& image, const QRect& region)
{
    std::map<QRgb, int> counts;
    const QRect inside = region & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    Reading reading;
    if (counts.empty())
        return reading;
    const QRgb background
        = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
              return a.second < b.second;
          })->first;
    reading.background = QColor(background);
    for (const auto& [rgb, count] : counts) {
        if (count < kLeastInkPixels || rgb == background)
            continue;
        if (const double contrast = Contrast(QColor(rgb), QColor(background));
            contrast > reading.contrast) {
            reading.contrast = contrast;
            reading.ink = QColor(rgb);
        }
    }
    return reading;
}

QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A widget's area in the picture of `top`, less `inset` pixels of bevel and frame on each side.
QRect AreaIn(const QWidget& top, const QWidget& widget, int inset)
{
    return QRect(widget.mapTo(&top, QPoint(0, 0)), widget.size())
        .adjusted(inset, inset, -inset, -inset);
}

QRect GroupBoxTitleIn(const QWidget& top, const QGroupBox& box)
{
    return guitest::GroupBoxTitleRect(box).translated(box.mapTo(&top, QPoint(0, 0)));
}

// A desktop palette of a dark (or grey) scheme, each role set as a colour-scheme editor sets it.
QPalette SchemePalette(QColor face, QColor text)
{
    QPalette palette(text, face, face.lighter(150), face.darker(200), face.darker(150), text,
        text.lighter(), face.darker(120), face);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, face);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, text.darker(150));
    return palette;
}

struct Seen {
    QString what;
    Reading reading;
};

} // namespace

Q_DECLARE_METATYPE(QPalette)

class PaletteTest : public QObject {
    Q_OBJECT

    QPalette startPalette;
    std::unique_ptr<TForm1> form;

    // Opens the information dialog and reads its text and its button while it is open.
    std::vector<Seen> ReadInformationDialog(QWidget* window)
    {
        std::vector<Seen> seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* box = guitest::OpenBox();
            if (!box || !box->isVisible())
                return;
            poll.stop();
            if (QTest::qWaitForWindowExposed(box)) {
                const QImage image = Grab(*box);
                if (QLabel* label = guitest::BoxText(*box))
                    seen.push_back(
                        { QStringLiteral("box text"), Read(image, AreaIn(*box, *label, 0)) });
                if (QPushButton* ok = guitest::BoxButtons(*box).value(0))
                    seen.push_back(
                        { QStringLiteral("box button"), Read(image, AreaIn(*box, *ok, 4)) });
            }
            box->close();
        });
        poll.start(5);
        QTest::mouseClick(Child(window, "BitBtnInformation"), Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] { return !seen.empty() && !QApplication::activeModalWidget(); }, 5000))
            return {};
        return seen;
    }

private slots:
    void initTestCase() { startPalette = QApplication::palette(); }

    void cleanup()
    {
        form.reset();
        QApplication::setPalette(startPalette);
    }

    void textsStayReadable_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("light");
        QTest::newRow("light (the desktop's own)") << startPalette << true;
        QTest::newRow("dark") << SchemePalette(QColor(0x35, 0x35, 0x35), Qt::white) << false;
        // Against this window colour the plain navy has a contrast of 1.59:1.
        QTest::newRow("dim") << SchemePalette(QColor(0x47, 0x47, 0x47), Qt::white) << false;
        QTest::newRow("black") << SchemePalette(Qt::black, QColor(0xd0, 0xd0, 0xd0)) << false;
        QTest::newRow("middle grey") << SchemePalette(QColor(0x80, 0x80, 0x80), Qt::black) << false;
    }

    // The palette is the desktop's before the window is built, as it is when the program starts.
    void textsStayReadable()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, light);
        QApplication::setPalette(palette);
        form = std::make_unique<TForm1>();
        QWidget* window = guitest::ShowActive(*form);
        QVERIFY(window);
        const QImage image = Grab(*window);

        const auto* heading = Child(window, "PnlUeberschrift");
        QVERIFY(heading);
        std::vector<Seen> seen { { QStringLiteral("heading"),
            Read(image, AreaIn(*window, *heading, 2)) } };
        for (const char* name : { "LblKapitel1", "LblKapitel322" }) {
            const QWidget* label = Child(window, name);
            QVERIFY(label);
            seen.push_back({ QString::fromLatin1(name), Read(image, AreaIn(*window, *label, 0)) });
        }
        for (const char* name : { "GrpBoxKapitel1", "GrpBoxKapitel3_cbr" }) {
            const auto* box = qobject_cast<QGroupBox*>(Child(window, name));
            QVERIFY(box);
            seen.push_back(
                { QString::fromLatin1(name), Read(image, GroupBoxTitleIn(*window, *box)) });
        }
        // A caption Qt draws and one the layer breaks into lines itself.
        for (const char* name : { "BtnAufRufenCbV", "BtnSummeAusDrei3" }) {
            const QWidget* button = Child(window, name);
            QVERIFY(button);
            seen.push_back({ QString::fromLatin1(name), Read(image, AreaIn(*window, *button, 4)) });
        }
        const std::vector<Seen> dialog = ReadInformationDialog(window);
        QCOMPARE(dialog.size(), 2u);
        seen.insert(seen.end(), dialog.begin(), dialog.end());

        for (const auto& [what, reading] : seen) {
            qInfo("%-20s ink %s on %s: %.2f:1", qPrintable(what), qPrintable(reading.ink.name()),
                qPrintable(reading.background.name()), reading.contrast);
            QVERIFY2(reading.contrast >= kLeastContrast, qPrintable(what));
        }

        // The heading keeps its navy's hue whatever its lightness, and is that very navy where
        // the navy is readable.
        const QColor ink = seen.front().reading.ink;
        QVERIFY2(std::abs(ink.hslHue() - 240) <= 2 && ink.hslSaturation() >= 240,
            qPrintable(ink.name()));
        if (light)
            QCOMPARE(ink, QColor(0x00, 0x00, 0x80));
    }
};

int main(int argc, char** argv)
{
    return guitest::Run<PaletteTest>(argc, argv);
}

#include "tst_palette.moc"
