// The benchmark's floor: the main window of Demoprogramm written directly against Qt Widgets,
// with the same eighteen controls, geometry, captions, fonts, icon and boxes, but without the
// stored description and without the component layer. Whatever the program costs beyond this
// is the price of the description and the layer (docs/DESIGN.md, "Why a component layer"). It
// is kept as lean as the plainest Qt program that draws this window: the two buttons' glyphs are
// the program's own pixels (no icon theme, no image plugin), so that beating it means the layer
// adds nothing a plain program would not pay.
#include "core/Glyphs.h" // the bit buttons' pictures, the same pixels the program shows
#include "core/Resources.h" // the program's own icon, as plain XPM data

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <functional>

namespace {

// QPushButton draws its caption on one line; the window's longer captions wrap.
class WrappingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect contents
            = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
            palette(), isEnabled(), caption, QPalette::ButtonText);
    }
};

QFont Arial(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The glyph as the program's layer draws it: the decoded pixels, and twice the size for a
// screen of twice the density.
QIcon Glyph(comp::TBitBtnKind kind)
{
    const comp::PixelImage pixels = comp::DecodeXpm(comp::glyphs::ForKind(kind)->picture);
    QImage image(pixels.Width, pixels.Height, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x)
            image.setPixel(x, y, pixels.At(x, y));
    }
    QIcon icon(QPixmap::fromImage(image));
    icon.addPixmap(QPixmap::fromImage(
        image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

void Message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
    // As the program does: the keyboard back to the window, also without a window manager.
    parent->activateWindow();
}

void Show(QWidget* parent, const QString& text, int times = 1)
{
    for (int i = 0; i < times; ++i)
        Message(parent, QMessageBox::NoIcon, QStringLiteral("Demoprogramm"), text);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QPixmap(comp::resources::MAINICON.Xpm.data())));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Demoprogramm [...] (V1.0)"));
    window.setFont(Arial(11));
    window.setAutoFillBackground(true);
    window.resize(682, 585);
    const QRect screen = window.screen()->geometry();
    window.move(screen.center() - QPoint(682 / 2, 585 / 2));

    auto* heading
        = new QLabel(QStringLiteral("Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)"), &window);
    heading->setGeometry(16, 16, 633, 57);
    heading->setFont(Arial(16, true));
    QPalette navy = heading->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    heading->setPalette(navy);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    heading->setAutoFillBackground(true);

    auto group = [&](const char* caption, int x, int y, int w, int h) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), &window);
        box->setGeometry(x, y, w, h);
        box->setFont(Arial(11, true));
        return box;
    };
    auto label = [](QWidget* parent, const char* caption) {
        auto* text = new QLabel(QString::fromUtf8(caption), parent);
        text->setFont(Arial(11, false, true));
        text->move(16, 32);
        text->adjustSize();
    };
    auto button = [](QWidget* parent, const char* caption, int x, int y, int w, bool wrap,
                      std::function<void()> onClick) {
        QPushButton* push = wrap ? new WrappingButton(QString::fromUtf8(caption), parent)
                                 : new QPushButton(QString::fromUtf8(caption), parent);
        push->setGeometry(x, y, w, 41);
        push->setFont(Arial(11));
        QObject::connect(push, &QPushButton::clicked, push, std::move(onClick));
        return push;
    };

    QWidget* w = &window;
    QGroupBox* chapter1 = group("Kapitel 1: Aufbau einer Prozedur", 16, 96, 289, 233);
    label(chapter1, "Prozedur \"ToeneAusgeben\" (bzw. \"TextAusgeben\")");
    QPushButton* text1 = button(chapter1, "TextAusgeben1(3);", 16, 64, 113, true,
        [w] { Show(w, QStringLiteral("Hallo, Welt!"), 3); });
    QPushButton* text2 = button(chapter1, "TextAusgeben2(3,'Die Antwort ist 42!');", 16, 120, 209,
        true, [w] { Show(w, QStringLiteral("Die Antwort ist 42!"), 3); });

    QGroupBox* chapter2 = group("Kapitel 2: Aufbau einer Funktion", 320, 96, 329, 233);
    label(chapter2, "Funktion \"SummeAusDrei\"");
    QPushButton* sum1
        = button(chapter2, "Ergebnis := SummeAusDrei(3,5,9); ShowMessage(IntToStr(Ergebnis));", 16,
            64, 193, true, [w] { Show(w, QString::number(3 + 5 + 9)); });
    QPushButton* sum2 = button(chapter2, "ShowMessage(IntToStr(SummeAusDrei(3,5,9)));", 16, 120,
        257, true, [w] { Show(w, QString::number(3 + 5 + 9)); });
    QPushButton* sum3 = button(chapter2,
        "Wiederholungen := 1; Ergebnis := SummeAusDrei(3,5,9); "
        "TextAusgeben2(Wiederholungen,IntToStr(Ergebnis));",
        16, 176, 297, true, [w] { Show(w, QString::number(3 + 5 + 9)); });

    QGroupBox* byValue = group("Kapitel 3.2.1: Werteparameter (call by value)", 16, 344, 289, 121);
    label(byValue, "Prozedur \"MachWas1\"");
    QPushButton* callByValue = button(
        byValue, "AufRufen (CbV)", 16, 64, 105, false, [w] { Show(w, QString::number(5)); });

    QPushButton* information = button(&window, "&Information", 440, 488, 97, false, [w] {
        Message(w, QMessageBox::Information, QStringLiteral("Informationen"),
            QStringLiteral("Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)\n\n" FLOOR_INFO_AUTHOR
                           "\n\n\n\n\n\nKontakt: " FLOOR_INFO_CONTACT));
    });
    information->setIcon(Glyph(comp::TBitBtnKind::bkHelp));
    QPushButton* close = button(&window, "&Schließen", 551, 488, 97, false, [w] { w->close(); });
    close->setFont(Arial(11));
    close->setIcon(Glyph(comp::TBitBtnKind::bkClose));

    QGroupBox* byReference
        = group("Kapitel 3.2.2: Referenzparameter (call by reference)", 320, 344, 329, 121);
    label(byReference, "Prozedur \"MachWas2\"");
    QPushButton* callByReference = button(byReference, "AufRufen (CbR)", 16, 64, 105, false,
        [w] { Show(w, QString::number(5 + 10)); });

    // The keyboard visits the buttons in the window's order; the first one starts with the focus.
    QWidget* order[]
        = { text1, text2, sum1, sum2, sum3, callByValue, information, close, callByReference };
    for (QWidget* control : { static_cast<QWidget*>(heading), static_cast<QWidget*>(chapter1),
             static_cast<QWidget*>(chapter2), static_cast<QWidget*>(byValue),
             static_cast<QWidget*>(byReference) })
        control->setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    text1->setFocus();

    window.show();
    // Without a window manager nobody else gives a new window the keyboard.
    window.activateWindow();
    return application.exec();
}
