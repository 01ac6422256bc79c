// A caption's accelerator marks, as every toolkit shows, presses and names a caption, and the
// box text that Ctrl+C copies, whose buttons show their captions without the marks.
#include "core/Caption.h"
#include "core/BoxText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct CaptionCase {
    std::u16string marked;
    std::u16string text;
    std::optional<char16_t> mnemonic;
};

void PrintTo(const CaptionCase& c, std::ostream* out)
{
    *out << '"' << std::string(c.marked.begin(), c.marked.end()) << '"';
}

class Captions : public ::testing::TestWithParam<CaptionCase> { };

TEST_P(Captions, ShowTheTextAndPressOnTheMarkedLetter)
{
    const comp::CaptionParts parts = comp::ParseCaption(GetParam().marked);
    EXPECT_EQ(parts.text, GetParam().text);
    EXPECT_EQ(parts.mnemonic, GetParam().mnemonic);
}

INSTANTIATE_TEST_SUITE_P(Caption, Captions,
    ::testing::Values(CaptionCase { u"OK", u"OK", std::nullopt },
        CaptionCase { u"&Ja", u"Ja", u'J' }, CaptionCase { u"Ne&in", u"Nein", u'i' },
        CaptionCase { u"Grö&ße", u"Größe", u'ß' },
        // "&&" is one literal '&' and marks nothing, here or before a mark.
        CaptionCase { u"Ein && Aus", u"Ein & Aus", std::nullopt },
        CaptionCase { u"&&Ja", u"&Ja", std::nullopt }, CaptionCase { u"A&&&B", u"A&B", u'B' },
        CaptionCase { u"&&&&", u"&&", std::nullopt },
        // Only the first mark presses; a later one still leaves its '&' out.
        CaptionCase { u"&Ja &Nein", u"Ja Nein", u'J' },
        // A mark with nothing after it is dropped.
        CaptionCase { u"Ende&", u"Ende", std::nullopt }, CaptionCase { u"", u"", std::nullopt }));

// A toolkit that underlines the mnemonic itself finds it in the shown text, after any "&&".
TEST(Caption, TellsWhereTheMnemonicStandsInTheShownText)
{
    const struct {
        std::u16string marked;
        std::optional<std::size_t> at;
    } cases[] = { { u"&Information", 0 }, { u"Ne&in", 2 }, { u"A&&&B", 2 }, { u"&&Ja &Nein", 4 },
        { u"Ein && Aus", std::nullopt }, { u"Ende&", std::nullopt } };
    for (const auto& c : cases) {
        const comp::CaptionParts parts = comp::ParseCaption(c.marked);
        EXPECT_EQ(parts.mnemonicAt, c.at) << std::string(c.marked.begin(), c.marked.end());
        if (parts.mnemonicAt) {
            EXPECT_EQ(parts.text.at(*parts.mnemonicAt), parts.mnemonic);
        }
    }
}

TEST(BoxText, ButtonsAreCopiedAsTheyShow)
{
    const std::u16string copied = comp::BoxClipboardText(
        u"Titel", u"Text", { u"&Ja", u"Ein && Aus" }, comp::BoxTextStyle::LineFeed);
    const std::u16string rule = u"---------------------------\n";
    EXPECT_EQ(copied, rule + u"Titel\n" + rule + u"Text\n" + rule + u"Ja   Ein & Aus\n" + rule);
}

TEST(BoxText, WindowsStyleEndsLinesAndButtonsAsWindowsDoes)
{
    const std::u16string copied = comp::BoxClipboardText(
        u"Titel", u"Text", { u"&Ja", u"&Nein" }, comp::BoxTextStyle::Windows);
    const std::u16string rule = u"---------------------------\r\n";
    EXPECT_EQ(copied, rule + u"Titel\r\n" + rule + u"Text\r\n" + rule + u"Ja   Nein   \r\n" + rule);
}

} // namespace
