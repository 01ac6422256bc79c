// For context: the main window of Demoprogramm written with FLTK 1.3, a much smaller toolkit.
// The same eighteen controls with the same geometry, captions, fonts and icon, the same boxes
// from the buttons; FLTK's own look, so the pixels differ from Qt's.
#include "core/Resources.h" // the program's own icon, as plain XPM data

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <string>

namespace {

// FLTK names Xft faces with a leading style letter: ' ' regular, 'B' bold, 'I' italic.
constexpr Fl_Font kRegular = FL_FREE_FONT;
// FL_FREE_FONT is the first font number FLTK leaves to the application, so the three faces take
// consecutive slots. They name nothing until main registers them with Fl::set_font.
constexpr Fl_Font kBold = FL_FREE_FONT + 1;
constexpr Fl_Font kItalic = FL_FREE_FONT + 2;

// fl_message returns only when its box is dismissed, so with `times` at 3 the boxes come one after
// another, never together.
void Show(const char* text, int times = 1)
{
    fl_message_title("Demoprogramm");
    for (int i = 0; i < times; ++i)
        fl_message("%s", text);
}

// The constructor makes the new group current, so widgets created next become its children. The
// caller must call end() once the group is filled. FLTK keeps only the caption's pointer, so pass
// literals.
Fl_Group* Group(const char* caption, int x, int y, int w, int h)
{
    auto* group = new Fl_Group(x, y, w, h, caption);
    group->box(FL_ENGRAVED_FRAME);
    group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    group->labelfont(kBold);
    group->labelsize(11);
    return group;
}

void Label(const Fl_Group* group, const char* caption, int width)
{
    // FLTK places children relative to the window, not to their group, so the group's origin is
    // added: in the group at 320,96 the label stands at 336,128.
    auto* label = new Fl_Box(group->x() + 16, group->y() + 32, width, 14, caption);
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelfont(kItalic);
    label->labelsize(11);
}

// `group` serves only as the origin for x and y; the parent is whichever group is current. Null
// means window coordinates.
Fl_Button* Button(
    const Fl_Group* group, const char* caption, int x, int y, int w, Fl_Callback0* onClick)
{
    const int left = group ? group->x() : 0;
    const int top = group ? group->y() : 0;
    auto* button = new Fl_Button(left + x, top + y, w, 41, caption);
    button->align(FL_ALIGN_CENTER | FL_ALIGN_WRAP | FL_ALIGN_INSIDE);
    button->labelfont(kRegular);
    button->labelsize(11);
    button->callback(onClick);
    return button;
}

// Global because FLTK callbacks are plain function pointers, so the lambda that closes the window
// can't capture it.
Fl_Window* window = nullptr;

} // namespace

int main()
{
    Fl::set_font(kRegular, " Liberation Sans");
    Fl::set_font(kBold, "BLiberation Sans");
    Fl::set_font(kItalic, "ILiberation Sans");
    fl_message_font(kRegular, 11);
    // Keeps message boxes from opening under the mouse pointer.
    fl_message_hotspot(0);

    Fl_Pixmap iconPixmap(comp::resources::MAINICON.Xpm.data());
    Fl_RGB_Image icon(&iconPixmap, FL_GRAY);

    // Centred on the screen: at 1920x1080 the corner is 619,247. The window also becomes the
    // current group.
    window = new Fl_Window(
        (Fl::w() - 682) / 2, (Fl::h() - 585) / 2, 682, 585, "Demoprogramm [...] (V1.0)");
    window->icon(&icon);

    auto* heading = new Fl_Box(16, 16, 633, 57, "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)");
    heading->box(FL_UP_BOX);
    heading->labelfont(kBold);
    heading->labelsize(16);
    heading->labelcolor(fl_rgb_color(0x00, 0x00, 0x80));

    Fl_Group* chapter1 = Group("Kapitel 1: Aufbau einer Prozedur", 16, 96, 289, 233);
    Label(chapter1, "Prozedur \"ToeneAusgeben\" (bzw. \"TextAusgeben\")", 251);
    Fl_Button* first = Button(
        chapter1, "TextAusgeben1(3);", 16, 64, 113, [](Fl_Widget*) { Show("Hallo, Welt!", 3); });
    Button(chapter1, "TextAusgeben2(3,'Die Antwort ist 42!');", 16, 120, 209,
        [](Fl_Widget*) { Show("Die Antwort ist 42!", 3); });
    // Makes the window current again; otherwise the next group would be nested in this one.
    chapter1->end();

    Fl_Group* chapter2 = Group("Kapitel 2: Aufbau einer Funktion", 320, 96, 329, 233);
    Label(chapter2, "Funktion \"SummeAusDrei\"", 131);
    // The sum 3 + 5 + 9, written out as text.
    Button(chapter2, "Ergebnis := SummeAusDrei(3,5,9); ShowMessage(IntToStr(Ergebnis));", 16, 64,
        193, [](Fl_Widget*) { Show("17"); });
    Button(chapter2, "ShowMessage(IntToStr(SummeAusDrei(3,5,9)));", 16, 120, 257,
        [](Fl_Widget*) { Show("17"); });
    Button(chapter2,
        "Wiederholungen := 1; Ergebnis := SummeAusDrei(3,5,9); "
        "TextAusgeben2(Wiederholungen,IntToStr(Ergebnis));",
        16, 176, 297, [](Fl_Widget*) { Show("17"); });
    chapter2->end();

    Fl_Group* byValue = Group("Kapitel 3.2.1: Werteparameter (call by value)", 16, 344, 289, 121);
    Label(byValue, "Prozedur \"MachWas1\"", 112);
    Button(byValue, "AufRufen (CbV)", 16, 64, 105, [](Fl_Widget*) { Show("5"); });
    byValue->end();

    Button(nullptr, "&Information", 440, 488, 97, [](Fl_Widget*) {
        // FLTK reads '@' in a label as the start of a symbol; "@@" is a plain '@'.
        std::string text = "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)\n\n" FLOOR_INFO_AUTHOR
                           "\n\n\n\n\n\nKontakt: " FLOOR_INFO_CONTACT;
        // Stepping by two passes over the doubled pair: "a@b" becomes "a@@b" and the search
        // resumes at 'b'. A smaller step would find the second '@' and never finish.
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 2))
            text.insert(at, 1, '@');
        fl_message_title("Informationen");
        fl_message("%s", text.c_str());
    });
    Button(nullptr, "&Schließen", 551, 488, 97, [](Fl_Widget*) { window->hide(); });

    // Created after the two bottom buttons because keyboard navigation follows creation order.
    Fl_Group* byReference
        = Group("Kapitel 3.2.2: Referenzparameter (call by reference)", 320, 344, 329, 121);
    Label(byReference, "Prozedur \"MachWas2\"", 112);
    Button(byReference, "AufRufen (CbR)", 16, 64, 105, [](Fl_Widget*) { Show("15"); });
    byReference->end();

    window->end();
    window->show();
    first->take_focus();
    // Runs until no window is shown, so hiding the main window ends the program.
    return Fl::run();
}
