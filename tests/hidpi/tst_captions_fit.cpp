// Every caption of the main window and of the boxes its buttons open fits its control, at the
// scale factor and with the fonts this run has (QT_SCALE_FACTOR, FONTCONFIG_FILE). The window
// keeps its layout in device-independent pixels and is drawn at the screen's resolution; each
// caption fits the room its control draws it in, by the font's metrics and on the screen: drawn
// with and without its text, a control's glyphs keep off the edges of that room, where they
// would be cut.
#include "GuiTest.h"
#include "TForm1.h"
#include "WindowFacts.h"
#include "core/Application.h"
#include "core/Components.h"
#include "core/Resources.h"
#include "qt/QtToolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// The fonts that stand in for the descriptions' "MS Sans Serif" and "Arial".
const QStringList substitutes { "Liberation Sans", "Arimo", "DejaVu Sans" };

double ExpectedScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// Where a control draws its caption: the room the text is laid out in (and cut off at), in
// the widget's coordinates, with the flags it is drawn with.
struct Caption {
    QString text;
    QRect room;
    int flags = 0;
    int extraWidth = 0; // an icon beside the text
    bool inBorder = false; // the room lies inside a bevel that the text must keep off
    // How many device pixels the drawn glyphs may differ in size from those drawn unclipped.
    int tolerance = 0;
};

Caption ButtonCaption(const QPushButton& button, bool wordWrap)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    Caption caption { button.text(),
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button),
        Qt::AlignCenter | Qt::TextShowMnemonic | (wordWrap ? Qt::TextWordWrap : 0), 0, true };
    // The style puts an icon left of the text and centres both; 4 pixels apart.
    if (!button.icon().isNull())
        caption.extraWidth = button.iconSize().width() + 4;
    return caption;
}

Caption LabelCaption(const QLabel& label)
{
    return { label.text(), label.contentsRect(),
        int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0), 0 };
}

Caption GroupBoxCaption(const QGroupBox& box)
{
    const QRect label = guitest::GroupBoxTitleRect(box);
    // The style sets the title a fraction of a pixel off where a plain drawText() would, so
    // its width may differ by one device pixel; a title cut off would reach the box's edge,
    // which is checked as well.
    return { box.title(), label & box.rect(),
        Qt::TextShowMnemonic | Qt::AlignHCenter | int(box.alignment()), 0, false, 1 };
}

// The widget drawn as it is, and drawn with its text transparent: the pixels that differ are
// the caption's ink.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage GrabWithoutText(QWidget& widget)
{
    const QPalette original = widget.palette();
    QPalette palette = original;
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        palette.setColor(role, Qt::transparent);
    widget.setPalette(palette);
    QImage image = Grab(widget);
    widget.setPalette(original);
    return image;
}

struct Ink {
    QRect bounds; // device pixels
    bool sharp = false; // drawn at the device's resolution, not enlarged from fewer pixels
};

Ink InkOf(const QImage& with, const QImage& without)
{
    Ink ink;
    if (with.size() != without.size())
        return ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    // Text enlarged from a picture at half the resolution would come in uniform 2 x 2 blocks.
    for (int y = ink.bounds.top() & ~1; y + 1 <= ink.bounds.bottom() && !ink.sharp; y += 2) {
        for (int x = ink.bounds.left() & ~1; x + 1 <= ink.bounds.right(); x += 2) {
            const QRgb pixel = with.pixel(x, y);
            if (with.pixel(x + 1, y) != pixel || with.pixel(x, y + 1) != pixel
                || with.pixel(x + 1, y + 1) != pixel) {
                ink.sharp = true;
                break;
            }
        }
    }
    return ink;
}

// How many lines of text differ between the two pictures: runs of rows with ink, apart by at
// least one row without.
int InkLines(const QImage& with, const QImage& without)
{
    int lines = 0;
    bool previous = false;
    for (int y = 0; y < with.height() && with.size() == without.size(); ++y) {
        bool inked = false;
        for (int x = 0; x < with.width() && !inked; ++x)
            inked = with.pixel(x, y) != without.pixel(x, y);
        lines += inked && !previous;
        previous = inked;
    }
    return lines;
}

// The caption's ink where nothing cuts it: drawn as the control draws it, but onto a canvas with
// room to spare and without clipping; in device pixels relative to the caption's room.
QRect UnclippedInk(const QWidget& widget, const Caption& caption)
{
    const double ratio = widget.devicePixelRatioF();
    const int margin = 16;
    QImage canvas((caption.room.size() + QSize(2 * margin, 2 * margin)) * ratio,
        QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    // Fonts given in points come out as large as on the widget.
    canvas.setDotsPerMeterX(int(std::lround(widget.logicalDpiX() / 0.0254)));
    canvas.setDotsPerMeterY(int(std::lround(widget.logicalDpiY() / 0.0254)));
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(widget.font());
    painter.setPen(Qt::black);
    // An icon beside the text moves the text to the right, left-aligned after it; the text's
    // room then starts at a whole pixel, as here.
    int flags = caption.flags | Qt::TextDontClip;
    if (caption.extraWidth)
        flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    painter.drawText(QRect(QPoint(margin, margin), caption.room.size()), flags, caption.text);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const int offset = int(std::lround(margin * ratio));
    return ink.translated(-offset, -offset);
}

QRect ToDevice(const QRect& rect, double ratio)
{
    return QRect(int(std::lround(rect.x() * ratio)), int(std::lround(rect.y() * ratio)),
        int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// What is wrong with how `widget` shows `caption`; empty when the caption fits.
QStringList Misfits(QWidget& widget, const Caption& caption)
{
    QStringList problems;
    const QString name = widget.objectName() + QStringLiteral(" \"") + caption.text + u'"';
    if (caption.text.isEmpty())
        return { name + QStringLiteral(": no caption") };

    // By the font's metrics: the laid-out text within its room.
    const QFontMetrics metrics(widget.font(), &widget);
    const QRect laidOut = metrics.boundingRect(caption.room, caption.flags, caption.text);
    if (laidOut.width() + caption.extraWidth > caption.room.width()
        || laidOut.height() > caption.room.height())
        problems << name
                + QStringLiteral(": needs %1x%2, has %3")
                      .arg(laidOut.width() + caption.extraWidth)
                      .arg(laidOut.height())
                      .arg(Describe(caption.room));

    // On the screen: all of the glyphs drawn, none cut off at the edge of the room, and
    // clear of the control's border (a device pixel inside the room).
    const double ratio = widget.devicePixelRatioF();
    const Ink ink = InkOf(Grab(widget), GrabWithoutText(widget));
    const QRect room = ToDevice(caption.room, ratio);
    const QRect whole = UnclippedInk(widget, caption);
    // At a fractional scale a control starts between device pixels, and the glyphs' edges may
    // fall a pixel either way.
    const int tolerance = std::max(caption.tolerance, ratio == std::floor(ratio) ? 0 : 1);
    if (ink.bounds.isEmpty())
        problems << name + QStringLiteral(": no glyph to be seen");
    else if (std::abs(ink.bounds.width() - whole.width()) > tolerance
        || std::abs(ink.bounds.height() - whole.height()) > tolerance)
        problems << name
                + QStringLiteral(": shows glyphs of %1x%2 device pixels of %3x%4")
                      .arg(ink.bounds.width())
                      .arg(ink.bounds.height())
                      .arg(whole.width())
                      .arg(whole.height());
    // An icon takes the room's left part; the text is set after it.
    const QRect space = room.adjusted(int(std::lround(caption.extraWidth * ratio)), 0, 0, 0);
    const QRect placed = caption.extraWidth
        ? whole.translated(space.left() - whole.left(), room.top())
        : whole.translated(room.topLeft());
    if (!whole.isEmpty() && !space.contains(placed))
        problems << name
                + QStringLiteral(": glyphs %1 do not fit their room %2")
                      .arg(Describe(placed), Describe(space));
    if (caption.inBorder && !ink.bounds.isEmpty()
        && !room.adjusted(1, 1, -1, -1).contains(ink.bounds))
        problems << name
                + QStringLiteral(": glyphs %1 touch the border around %2")
                      .arg(Describe(ink.bounds), Describe(room));
    // A title runs to the right; cut off, it would end at the control's right edge.
    if (qobject_cast<const QGroupBox*>(&widget) && !ink.bounds.isEmpty()
        && ink.bounds.right() >= int(std::lround(widget.width() * ratio)) - 1)
        problems << name
                + QStringLiteral(": glyphs %1 reach the control's right edge")
                      .arg(Describe(ink.bounds));
    if (ratio >= 2 && !ink.bounds.isEmpty() && !ink.sharp)
        problems << name + QStringLiteral(": glyphs drawn at less than the screen's resolution");
    return problems;
}

struct Control {
    const comp::TControl* component;
    QWidget* widget;
};

void Collect(const comp::TWinControl& parent, QWidget& window, std::vector<Control>& controls)
{
    for (const comp::TControl* control : parent.Controls()) {
        auto* widget = window.findChild<QWidget*>(QString::fromStdString(control->Name.ToUtf8()));
        controls.push_back({ control, widget });
        if (const auto* container = dynamic_cast<const comp::TWinControl*>(control))
            Collect(*container, window, controls);
    }
}

Caption CaptionOf(const Control& control)
{
    if (const auto* button = dynamic_cast<const comp::TButton*>(control.component))
        return ButtonCaption(*qobject_cast<QPushButton*>(control.widget), button->WordWrap);
    if (auto* box = qobject_cast<QGroupBox*>(control.widget))
        return GroupBoxCaption(*box);
    return LabelCaption(*qobject_cast<QLabel*>(control.widget));
}

// Each box as it opens: checked while it shows, then answered with its first button.
class BoxChecker {
public:
    BoxChecker()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }

    int Seen() const { return seen_; }
    const QStringList& Problems() const { return problems_; }

private:
    void Poll()
    {
        QDialog* box = guitest::OpenBox();
        if (!box || box == current_ || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
            return;
        current_ = box;
        ++seen_;
        const QString where = box->windowTitle() + QStringLiteral(" box: ");
        QLabel* label = guitest::BoxText(*box);
        if (!label) {
            problems_ << where + QStringLiteral("no text label");
        } else {
            for (const QString& problem : Misfits(*label, LabelCaption(*label)))
                problems_ << where + problem;
        }
        const QList<QPushButton*> buttons = guitest::BoxButtons(*box);
        for (QPushButton* button : buttons) {
            for (const QString& problem : Misfits(*button, ButtonCaption(*button, false)))
                problems_ << where + problem;
        }
        if (!box->screen()->availableGeometry().contains(box->frameGeometry()))
            problems_ << where + QStringLiteral("does not fit on the screen");
        if (!qFuzzyCompare(box->devicePixelRatioF(), ExpectedScale()))
            problems_ << where + QStringLiteral("drawn at %1").arg(box->devicePixelRatioF());
        QTest::mouseClick(buttons.value(0), Qt::LeftButton);
    }

    QTimer timer_;
    QPointer<QDialog> current_;
    int seen_ = 0;
    QStringList problems_;
};

} // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QWidget* window = nullptr;
    std::vector<Control> controls;

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        comp::Application->CreateWindowFor(*form);
        form->Show();
        const QString name = QString::fromStdString(form->Name.ToUtf8());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                window = widget;
        }
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        controls.clear();
        Collect(*form, *window, controls);
        QCOMPARE(int(controls.size()), 18);
        for (const Control& control : controls)
            QVERIFY2(control.widget, control.component->Name.ToUtf8().c_str());
    }

    void cleanup()
    {
        controls.clear();
        window = nullptr;
        form.reset();
    }

    // The run is at the scale it claims, on a screen large enough for the window.
    void windowIsDrawnAtTheScaleFactor()
    {
        QCOMPARE(window->devicePixelRatioF(), ExpectedScale());
        QCOMPARE(Grab(*window).size(), window->size() * ExpectedScale());
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    }

    // The whole window scales: in device-independent pixels it has the description's size and
    // every control its place and size, whatever the scale factor.
    void layoutIsTheDescriptionsAtAnyScale()
    {
        // The description's size is the window's outer size, frame included.
        QCOMPARE(window->frameGeometry().size(), QSize(form->Width, form->Height));
        for (const Control& control : controls) {
            const comp::TControl& c = *control.component;
            const QRect described(c.Left, c.Top, c.Width, c.Height);
            const auto* label = dynamic_cast<const comp::TLabel*>(control.component);
            if (label && label->AutoSize)
                QCOMPARE(control.widget->pos(), described.topLeft());
            else
                QCOMPARE(control.widget->geometry(), described);
        }
    }

    // Each control lies within its parent (inside a group box, below its title) and clear of
    // its siblings.
    void noControlOverlapsAnother()
    {
        for (const Control& control : controls) {
            QWidget* parent = control.widget->parentWidget();
            QRect inside = parent->rect();
            if (auto* box = qobject_cast<QGroupBox*>(parent))
                inside.setTop(GroupBoxCaption(*box).room.bottom() + 1);
            QVERIFY2(inside.contains(control.widget->geometry()),
                qPrintable(control.widget->objectName() + QStringLiteral(" leaves its parent")));
            for (const Control& other : controls) {
                if (other.widget != control.widget
                    && other.widget->parentWidget() == control.widget->parentWidget()) {
                    QVERIFY2(!control.widget->geometry().intersects(other.widget->geometry()),
                        qPrintable(control.widget->objectName() + QStringLiteral(" overlaps ")
                            + other.widget->objectName()));
                }
            }
        }
    }

    void everyCaptionFitsItsControl()
    {
        QStringList problems;
        for (const Control& control : controls)
            problems << Misfits(*control.widget, CaptionOf(control));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The two long captions of chapter 2 break into two lines, at every scale; the other buttons
    // that may wrap show theirs on one. Counted from the drawn ink: rows of it, one run a line.
    void wrappingCaptionsTakeTwoLines()
    {
        QStringList problems;
        for (const Control& control : controls) {
            const auto* button = dynamic_cast<const comp::TButton*>(control.component);
            if (!button || !button->WordWrap)
                continue;
            const bool wraps = button == form->BtnSummeAusDrei1 || button == form->BtnSummeAusDrei3;
            const int lines = InkLines(Grab(*control.widget), GrabWithoutText(*control.widget));
            if (lines != (wraps ? 2 : 1))
                problems << control.widget->objectName()
                        + QStringLiteral(": %1 lines at scale %2").arg(lines).arg(ExpectedScale());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void everyBoxShowsItsTextAndButtonInFull_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("boxes");
        for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
            QTest::newRow(demonstration.button)
                << QString::fromLatin1(demonstration.button)
                << (demonstration.information ? 1 : int(demonstration.messages.size()));
        }
    }

    void everyBoxShowsItsTextAndButtonInFull()
    {
        QFETCH(QString, button);
        QFETCH(int, boxes);
        BoxChecker checker;
        QTest::mouseClick(window->findChild<QWidget*>(button), Qt::LeftButton);
        QTRY_COMPARE(checker.Seen(), boxes);
        QVERIFY2(checker.Problems().isEmpty(), qPrintable(checker.Problems().join(u'\n')));
    }

    // A font the descriptions name that is not installed is replaced by one of the stand-ins.
    void describedFontsThatAreMissingShowAsASubstitute()
    {
        for (const Control& control : controls) {
            const QFont font = control.widget->font();
            const QString shown = QFontInfo(font).family();
            const QString name = control.widget->objectName();
            if (QFontDatabase::hasFamily(font.family()))
                QCOMPARE(shown, font.family());
            else
                QVERIFY2(
                    substitutes.contains(shown), qPrintable(name + QStringLiteral(": ") + shown));
        }
    }

    // With only the fonts the set-up installs, there is neither "MS Sans Serif" nor "Arial",
    // fontconfig takes Liberation Sans for Arial, and so does the program.
    void setUpFontsOnlyGiveLiberationSansForArial()
    {
        if (qEnvironmentVariable("DEMO_FONT_SET") != QStringLiteral("setup"))
            QSKIP("runs with the set-up's fonts only (DEMO_FONT_SET=setup)");
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
        QVERIFY(!families.contains(QStringLiteral("Arial")));
        QVERIFY(!families.contains(QStringLiteral("MS Sans Serif")));
        QProcess list;
        list.start(
            QStringLiteral("fc-list"), { QStringLiteral("-f"), QStringLiteral("%{file}\\n") });
        QVERIFY(list.waitForFinished(10000));
        const QStringList files
            = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!files.isEmpty());
        for (const QString& file : files) {
            QVERIFY2(file.startsWith(QStringLiteral("/usr/share/fonts/truetype/liberation/"))
                    || file.startsWith(QStringLiteral("/usr/share/fonts/truetype/dejavu/")),
                qPrintable(file));
        }
        QProcess match;
        match.start(QStringLiteral("fc-match"),
            { QStringLiteral("-f"), QStringLiteral("%{family}"), QStringLiteral("Arial") });
        QVERIFY(match.waitForFinished(10000));
        QCOMPARE(
            QString::fromUtf8(match.readAllStandardOutput()), QStringLiteral("Liberation Sans"));
        for (const Control& control : controls) {
            QCOMPARE(QFontInfo(control.widget->font()).family(), QStringLiteral("Liberation Sans"));
        }
    }
};

int main(int argc, char** argv)
{
    comp::TApplication application(comp::qt::CreateToolkit(comp::resources::MAINICON));
    application.Initialize();
    CaptionsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captions_fit.moc"
