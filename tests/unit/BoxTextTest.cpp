// What Ctrl+C in a box puts on the clipboard, in both forms: the one the toolkits of our own write
// and the one Windows' own boxes write, which the outside tests read back on every platform.
#include "core/BoxText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using comp::BoxTextStyle;

struct Copied {
    const char* name;
    std::u16string caption;
    std::u16string text;
    std::vector<std::u16string> buttons;
    BoxTextStyle style;
    std::u16string clipboard;
};

void PrintTo(const Copied& c, std::ostream* out)
{
    *out << c.name;
}

class BoxClipboardText : public ::testing::TestWithParam<Copied> { };

TEST_P(BoxClipboardText, IsCaptionTextAndButtonsBetweenRules)
{
    const Copied& c = GetParam();
    EXPECT_EQ(comp::BoxClipboardText(c.caption, c.text, c.buttons, c.style), c.clipboard);
}

constexpr auto kLf = BoxTextStyle::LineFeed;
constexpr auto kWin = BoxTextStyle::Windows;

INSTANTIATE_TEST_SUITE_P(BoxText, BoxClipboardText,
    ::testing::Values(Copied { "MessageLineFeed", u"Demoprogramm", u"17", { u"OK" }, kLf,
                          u"---------------------------\n"
                          u"Demoprogramm\n"
                          u"---------------------------\n"
                          u"17\n"
                          u"---------------------------\n"
                          u"OK\n"
                          u"---------------------------\n" },
        Copied { "MessageWindows", u"Demoprogramm", u"17", { u"OK" }, kWin,
            u"---------------------------\r\n"
            u"Demoprogramm\r\n"
            u"---------------------------\r\n"
            u"17\r\n"
            u"---------------------------\r\n"
            u"OK   \r\n"
            u"---------------------------\r\n" },
        // The accelerator marks are left out; the buttons stand three blanks apart, on Windows
        // each one followed by them.
        Copied { "ButtonsLineFeed", u"Frage", u"Weiter?", { u"&Ja", u"&Nein", u"Abbrechen" }, kLf,
            u"---------------------------\n"
            u"Frage\n"
            u"---------------------------\n"
            u"Weiter?\n"
            u"---------------------------\n"
            u"Ja   Nein   Abbrechen\n"
            u"---------------------------\n" },
        Copied { "ButtonsWindows", u"Frage", u"Weiter?", { u"&Ja", u"&Nein" }, kWin,
            u"---------------------------\r\n"
            u"Frage\r\n"
            u"---------------------------\r\n"
            u"Weiter?\r\n"
            u"---------------------------\r\n"
            u"Ja   Nein   \r\n"
            u"---------------------------\r\n" },
        // A text of several lines is copied as given; characters beyond Latin-1 stay as they are.
        Copied { "LinesAndUnicode", u"Informationen", u"Grüße – 5 €\n\nKontakt: a@b", { u"OK" },
            kLf,
            u"---------------------------\n"
            u"Informationen\n"
            u"---------------------------\n"
            u"Grüße – 5 €\n\nKontakt: a@b\n"
            u"---------------------------\n"
            u"OK\n"
            u"---------------------------\n" },
        Copied { "EmptyTextNoButtons", u"Demoprogramm", u"", {}, kLf,
            u"---------------------------\n"
            u"Demoprogramm\n"
            u"---------------------------\n"
            u"\n"
            u"---------------------------\n"
            u"\n"
            u"---------------------------\n" }));

} // namespace
