// The main window's facts as the C++ tests check them: its properties, its controls with class,
// parent, geometry, caption and font, the tab sequence, the boxes each button shows and the
// lines of the information text. Written once, here, in plain C++; the unit tests check the
// program's description against them, and the toolkit tests compare each native control with
// its component and take from here only what they look for.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

enum class Class { TPanel, TGroupBox, TLabel, TButton, TBitBtn };
enum class Color { WindowText, Navy };

struct Font {
    const char* name;
    int height; // negative: the em in pixels at 96 dpi
    bool bold;
    bool italic;
    Color color;
};

struct Window {
    const char* name;
    const char* caption;
    int left, top, width, height; // the outer size, frame included
    Font font;
};

inline constexpr Window kWindow { "Form1", "Demoprogramm [...] (V1.0)", 239, 134, 682, 585,
    { "MS Sans Serif", -11, false, false, Color::WindowText } };

struct Control {
    const char* name;
    Class type;
    const char* parent;
    int left, top, width, height; // as stored
    const char* caption; // UTF-8
    Font font; // the font it shows
    bool parentFont; // it shows its parent's font
    int tabOrder; // -1: takes no part in the tab order
    const char* handler; // nullptr: none
    bool wordWrap;
};

inline constexpr Font kArial { "Arial", -11, false, false, Color::WindowText };
inline constexpr Font kArialBold { "Arial", -11, true, false, Color::WindowText };
inline constexpr Font kArialItalic { "Arial", -11, false, true, Color::WindowText };

// Every control of the main window, in the order of its description (their order of creation).
inline constexpr Control kControls[] = {
    { "PnlUeberschrift", Class::TPanel, "Form1", 16, 16, 633, 57,
        "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)",
        { "Arial", -16, true, false, Color::Navy }, false, 0, nullptr, false },
    { "GrpBoxKapitel1", Class::TGroupBox, "Form1", 16, 96, 289, 233,
        "Kapitel 1: Aufbau einer Prozedur", kArialBold, false, 1, nullptr, false },
    { "LblKapitel1", Class::TLabel, "GrpBoxKapitel1", 16, 32, 251, 14,
        "Prozedur \"ToeneAusgeben\" (bzw. \"TextAusgeben\")", kArialItalic, false, -1, nullptr,
        false },
    { "BtnTextAusgeben1", Class::TButton, "GrpBoxKapitel1", 16, 64, 113, 41, "TextAusgeben1(3);",
        kArial, false, 0, "BtnTextAusgeben1Click", true },
    { "BtnTextAusgeben2", Class::TButton, "GrpBoxKapitel1", 16, 120, 209, 41,
        "TextAusgeben2(3,'Die Antwort ist 42!');", kArial, false, 1, "BtnTextAusgeben2Click",
        true },
    { "GrpBoxKapitel2", Class::TGroupBox, "Form1", 320, 96, 329, 233,
        "Kapitel 2: Aufbau einer Funktion", kArialBold, false, 2, nullptr, false },
    { "LblKapitel2", Class::TLabel, "GrpBoxKapitel2", 16, 32, 131, 14, "Funktion \"SummeAusDrei\"",
        kArialItalic, false, -1, nullptr, false },
    { "BtnSummeAusDrei1", Class::TButton, "GrpBoxKapitel2", 16, 64, 193, 41,
        "Ergebnis := SummeAusDrei(3,5,9); ShowMessage(IntToStr(Ergebnis));", kArial, false, 0,
        "BtnSummeAusDrei1Click", true },
    { "BtnSummeAusDrei2", Class::TButton, "GrpBoxKapitel2", 16, 120, 257, 41,
        "ShowMessage(IntToStr(SummeAusDrei(3,5,9)));", kArial, false, 1, "BtnSummeAusDrei2Click",
        true },
    { "BtnSummeAusDrei3", Class::TButton, "GrpBoxKapitel2", 16, 176, 297, 41,
        "Wiederholungen := 1; Ergebnis := SummeAusDrei(3,5,9); "
        "TextAusgeben2(Wiederholungen,IntToStr(Ergebnis));",
        kArial, false, 2, "BtnSummeAusDrei3Click", true },
    { "GrpBoxKapitel3_cbv", Class::TGroupBox, "Form1", 16, 344, 289, 121,
        "Kapitel 3.2.1: Werteparameter (call by value)", kArialBold, false, 3, nullptr, false },
    { "LblKapitel321", Class::TLabel, "GrpBoxKapitel3_cbv", 16, 32, 112, 14,
        "Prozedur \"MachWas1\"", kArialItalic, false, -1, nullptr, false },
    { "BtnAufRufenCbV", Class::TButton, "GrpBoxKapitel3_cbv", 16, 64, 105, 41, "AufRufen (CbV)",
        kArial, false, 0, "BtnAufRufenCbVClick", false },
    { "BitBtnInformation", Class::TBitBtn, "Form1", 440, 488, 97, 41, "&Information", kArial, false,
        4, "BitBtnInformationClick", false },
    // No caption stored: the close kind gives it. No font of its own: the window's.
    { "BitBtnSchliessen", Class::TBitBtn, "Form1", 551, 488, 97, 41, "&Schließen", kWindow.font,
        true, 5, "BitBtnSchliessenClick", false },
    { "GrpBoxKapitel3_cbr", Class::TGroupBox, "Form1", 320, 344, 329, 121,
        "Kapitel 3.2.2: Referenzparameter (call by reference)", kArialBold, false, 6, nullptr,
        false },
    { "LblKapitel322", Class::TLabel, "GrpBoxKapitel3_cbr", 16, 32, 112, 14,
        "Prozedur \"MachWas2\"", kArialItalic, false, -1, nullptr, false },
    { "BtnAufRufenCbR", Class::TButton, "GrpBoxKapitel3_cbr", 16, 64, 105, 41, "AufRufen (CbR)",
        kArial, false, 0, "BtnAufRufenCbRClick", false },
};

inline constexpr const char* ClassName(Class type)
{
    constexpr const char* names[] = { "TPanel", "TGroupBox", "TLabel", "TButton", "TBitBtn" };
    return names[static_cast<int>(type)];
}

// Where Tab moves the focus, from the first control on; after the last it starts again.
inline constexpr const char* kTabSequence[] = { "BtnTextAusgeben1", "BtnTextAusgeben2",
    "BtnSummeAusDrei1", "BtnSummeAusDrei2", "BtnSummeAusDrei3", "BtnAufRufenCbV",
    "BitBtnInformation", "BitBtnSchliessen", "BtnAufRufenCbR" };

// The two captions with an accelerator: Alt with the letter clicks the button.
struct Accelerator {
    char letter;
    const char* button;
};
inline constexpr Accelerator kAccelerators[]
    = { { 'I', "BitBtnInformation" }, { 'S', "BitBtnSchliessen" } };

// The information dialog's caption; its text is InformationLines() joined by carriage returns.
inline constexpr const char* kInformationCaption = "Informationen";

// What a click on a button shows: boxes of ShowMessage captioned with the application's title,
// one after another, or the information dialog.
struct Demonstration {
    const char* button;
    std::vector<const char*> messages;
    bool information = false;
};

inline const std::vector<Demonstration> kDemonstrations = {
    { "BtnTextAusgeben1", { "Hallo, Welt!", "Hallo, Welt!", "Hallo, Welt!" } },
    { "BtnTextAusgeben2", { "Die Antwort ist 42!", "Die Antwort ist 42!", "Die Antwort ist 42!" } },
    { "BtnSummeAusDrei1", { "17" } },
    { "BtnSummeAusDrei2", { "17" } },
    { "BtnSummeAusDrei3", { "17" } },
    { "BtnAufRufenCbV", { "5" } },
    { "BtnAufRufenCbR", { "15" } },
    { "BitBtnInformation", {}, true },
};

// The button that closes the window, and shows nothing.
inline constexpr const char* kCloseButton = "BitBtnSchliessen";

// The information text's lines; the author's line and the contact address are the build's.
inline std::vector<std::string> InformationLines(std::string_view author, std::string_view contact)
{
    return { "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)", "", std::string(author), "", "", "",
        "", "", "Kontakt: " + std::string(contact) };
}

// Test names for the tables.
inline void PrintTo(const Control& control, std::ostream* out)
{
    *out << control.name;
}
inline void PrintTo(const Demonstration& demonstration, std::ostream* out)
{
    *out << demonstration.button;
}

} // namespace facts
