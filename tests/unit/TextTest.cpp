// The text type: Windows-1252 conversion, the lower case of the code page, IntToStr and the
// default title derived from a file name.
#include "core/Text.h"
#include "core/Title.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <string>

namespace {

using comp::Text;

// The conversion helpers are usable where the compiler needs the answer.
static_assert(comp::cp1252::Representable(""));
// These checks run in the compiler, so a helper that stopped being constexpr would break the build
// and not just a test.
static_assert(comp::cp1252::Representable("Hallo, Welt!"));
static_assert(comp::cp1252::Representable("Grüße, Ärger, Öl"));
static_assert(comp::cp1252::Representable("€ Š Œ Ž ™ Ÿ „“ –"));
static_assert(!comp::cp1252::Representable("Ω"));
static_assert(!comp::cp1252::Representable("Preis: 5 €, Ω"));
// Malformed UTF-8 counts as not representable, just like a well-formed character that the code
// page lacks.
static_assert(!comp::cp1252::Representable("\xC0\xAF")); // overlong '/'
static_assert(!comp::cp1252::Representable("\xC3")); // truncated 'Ã'
// Encode gives a result that can be empty: it compares with the byte where there is one and is
// false where there is none.
static_assert(comp::cp1252::Encode(U'€') == 0x80);
static_assert(comp::cp1252::Encode(U'Ÿ') == 0x9F);
static_assert(comp::cp1252::Encode(U'ä') == 0xE4);
static_assert(!comp::cp1252::Encode(U'Ω'));
static_assert(comp::cp1252::Decode(0x99) == U'™');
static_assert(comp::cp1252::Decode(0x41) == U'A');
// A literal checked at compile time; a character outside the code page would not compile.
constexpr comp::Utf8Literal kCheckedLiteral { "Schließen" };
static_assert(kCheckedLiteral.Utf8() == "Schließen");

// ---- Round trips between UTF-8 and the code page ----------------------------------------------

struct Conversion {
    // The same text twice: as UTF-8, and as the single bytes of Windows-1252.
    const char* utf8;
    const char* bytes;
};

void PrintTo(const Conversion& c, std::ostream* out)
{
    *out << '"' << c.utf8 << '"';
}

class RoundTrip : public ::testing::TestWithParam<Conversion> { };

TEST_P(RoundTrip, Utf8GivesTheCodePageBytesAndBack)
{
    const Text text = Text::FromUtf8(GetParam().utf8);
    EXPECT_EQ(text.Bytes(), GetParam().bytes);
    EXPECT_EQ(text.ToUtf8(), GetParam().utf8);
    // Where nothing has to be replaced, the lossy conversion must agree with the strict one.
    EXPECT_EQ(Text::FromUtf8Lossy(GetParam().utf8), text);
}

INSTANTIATE_TEST_SUITE_P(Text, RoundTrip,
    ::testing::Values(Conversion { "", "" }, Conversion { "Hallo, Welt!", "Hallo, Welt!" },
        Conversion { "ä ö ü ß Ä", "\xE4 \xF6 \xFC \xDF \xC4" },
        Conversion { "\xC2\xA0\xC3\xBF", "\xA0\xFF" }, // no-break space, ÿ
        Conversion { "€", "\x80" }, Conversion { "Š", "\x8A" }, Conversion { "“", "\x93" },
        Conversion { "™", "\x99" }, Conversion { "Ÿ", "\x9F" },
        Conversion { "5 € für „Œuvre“", "5 \x80 f\xFCr \x84\x8Cuvre\x93" }));

TEST(Text, EveryByteOfTheCodePageSurvivesTheWayThroughUtf8)
{
    // The counter is wider than a byte on purpose; an unsigned char would wrap from 255 to 0 and
    // the loop would not end.
    for (unsigned value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        // The bytes to which Windows-1252 assigns no character are included, so each of them needs
        // a character of its own in UTF-8 to find its way back.
        const std::string utf8 = Text::FromBytes(byte).ToUtf8();
        EXPECT_EQ(Text::FromUtf8(utf8).Bytes(), byte) << "byte 0x" << std::hex << value;
    }
}

// What a toolkit that takes UTF-16 gets: each character of the code page as its one UTF-16 unit,
// and each line break (a CR, or CR LF as one) as the toolkit's own.
struct Utf16Case {
    const char* name;
    std::string bytes;
    // What the toolkit uses as its line break; it replaces a CR or a CR LF, but not an LF that
    // stands alone.
    std::u16string lineBreak;
    std::u16string utf16;
};

void PrintTo(const Utf16Case& c, std::ostream* out)
{
    *out << c.name;
}

class ToUtf16 : public ::testing::TestWithParam<Utf16Case> { };

TEST_P(ToUtf16, GivesEachCharacterAndTheToolkitsLineBreak)
{
    EXPECT_EQ(Text::FromBytes(GetParam().bytes).ToUtf16(GetParam().lineBreak), GetParam().utf16);
}

// The literal for the umlauts is split after \xDF because the following e is a hex digit and would
// be read as part of the escape. In CR CR LF the first CR is a break by itself and the second
// takes the LF with it, which makes two. The NUL case gives its length of 3, since a string built
// from the bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Text, ToUtf16,
    ::testing::Values(Utf16Case { "Empty", "", u"\n", u"" },
        Utf16Case { "Ascii", "Hallo, Welt!", u"\n", u"Hallo, Welt!" },
        Utf16Case { "Umlauts",
            "Gr\xFC\xDF"
            "e \xC4",
            u"\n", u"Grüße Ä" },
        // The bytes 0x80 to 0x9F are not Latin-1: they stand for characters far above 0xFF.
        Utf16Case { "UpperHalfOfTheCodePage", "\x80 \x84\x93 \x96 \x99 \x9F", u"\n",
            u"\u20AC \u201E\u201C \u2013 \u2122 \u0178" },
        Utf16Case { "CarriageReturnToLineFeed", "eins\rzwei", u"\n", u"eins\nzwei" },
        Utf16Case { "CrLfIsOneBreak", "eins\r\nzwei", u"\n", u"eins\nzwei" },
        Utf16Case { "CarriageReturnToCrLf", "eins\r\rdrei\r", u"\r\n", u"eins\r\n\r\ndrei\r\n" },
        Utf16Case { "CrCrLfIsTwoBreaks", "eins\r\r\nzwei", u"\n", u"eins\n\nzwei" },
        Utf16Case { "LoneLineFeedStays", "eins\nzwei", u"\r\n", u"eins\nzwei" },
        Utf16Case { "NulIsKept", std::string("a\0b", 3), u"\n", std::u16string(u"a\0b", 3) }));

// The way to UTF-16 and the way to UTF-8 agree on every byte of the code page but the CR.
TEST(Text, EveryByteGivesTheSameCharacterInUtf16AsInUtf8)
{
    for (unsigned value = 0; value < 256; ++value) {
        // ToUtf16 would replace the CR by the line feed it is given, so the two ways must differ
        // here.
        if (value == '\r')
            continue;
        const Text text = Text::FromBytes(std::string(1, static_cast<char>(value)));
        const std::u16string utf16 = text.ToUtf16(u"\n");
        // Stops the test before the unit is read, as an empty result would have none to compare.
        ASSERT_EQ(utf16.size(), 1u) << "byte 0x" << std::hex << value;
        const char32_t c = utf16[0];
        std::string utf8;
        // Encodes by hand, so that the expected value does not come from the code under test. For
        // ä, U+00E4, the two-byte branch gives C3 A4; for €, U+20AC, the three-byte branch gives
        // E2 82 AC. Four bytes are not needed, because a single UTF-16 unit cannot hold a
        // character beyond U+FFFF.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        EXPECT_EQ(utf8, text.ToUtf8()) << "byte 0x" << std::hex << value;
    }
}

TEST(Text, ConcatenationKeepsTheBytes)
{
    Text text = "Grüße";
    text += Text(", ");
    EXPECT_EQ((text + "€").ToUtf8(), "Grüße, €");
    // Length counts characters of the code page: five, two and one make 8, where the UTF-8 form
    // has 12 bytes.
    EXPECT_EQ((text + "€").Length(), 8u);
}

struct BadUtf8 {
    const char* name;
    // A std::string and not a pointer, so it can be joined directly with the letters the test puts
    // around it.
    std::string utf8;
};

void PrintTo(const BadUtf8& b, std::ostream* out)
{
    *out << b.name;
}

class NotInTheCodePage : public ::testing::TestWithParam<BadUtf8> { };

TEST_P(NotInTheCodePage, StrictConversionThrowsAndLossyOneGivesQuestionMarks)
{
    // The letters on both sides show whether the decoder finds its feet again: after a truncated
    // sequence the b must not be swallowed as its missing byte.
    const std::string input = "a" + GetParam().utf8 + "b";
    // The cast discards the result openly, as only the exception matters.
    EXPECT_THROW(static_cast<void>(Text::FromUtf8(input)), comp::EncodingError);
    EXPECT_FALSE(comp::cp1252::Representable(input));

    const std::string lossy = Text::FromUtf8Lossy(input).Bytes();
    // At least one mark must stand between the letters. This also keeps the length passed to
    // substr below from going under zero.
    ASSERT_GE(lossy.size(), 3u);
    EXPECT_EQ(lossy.front(), 'a');
    EXPECT_EQ(lossy.back(), 'b');
    // The number of marks is left open, because a malformed sequence may give one or several; they
    // must only all be question marks.
    EXPECT_EQ(lossy.substr(1, lossy.size() - 2).find_first_not_of('?'), std::string::npos) << lossy;
}

// Four are well-formed characters outside the code page, the capital ẞ among them although the
// small ß is in it. The rest are malformed: E0 80 AF spells the slash in three bytes, ED A0 80 is
// the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Text, NotInTheCodePage,
    ::testing::Values(BadUtf8 { "Omega", "Ω" }, BadUtf8 { "Cjk", "中" },
        BadUtf8 { "Emoji", "\xF0\x9F\x98\x80" }, BadUtf8 { "CapitalSharpS", "ẞ" },
        BadUtf8 { "LoneContinuationByte", "\x80" }, BadUtf8 { "TruncatedTwoBytes", "\xC3" },
        BadUtf8 { "TruncatedThreeBytes", "\xE2\x82" }, BadUtf8 { "Overlong", "\xC0\xAF" },
        BadUtf8 { "OverlongThreeBytes", "\xE0\x80\xAF" }, BadUtf8 { "Surrogate", "\xED\xA0\x80" },
        BadUtf8 { "BeyondUnicode", "\xF4\x90\x80\x80" }, BadUtf8 { "InvalidLeadByte", "\xFF" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Text, LossyConversionGivesOneQuestionMarkPerCharacterTheCodePageLacks)
{
    EXPECT_EQ(Text::FromUtf8Lossy("Ωmega").Bytes(), "?mega");
    // The emoji takes four bytes in UTF-8 but is one character, so it gives a single mark.
    EXPECT_EQ(Text::FromUtf8Lossy("1 中 2 😀 3").Bytes(), "1 ? 2 ? 3");
}

TEST(Text, EncodingErrorNamesTheCharacter)
{
    // Caught by hand because the test needs the message, not just the type of the exception.
    try {
        static_cast<void>(Text::FromUtf8("Schluss mit Ω"));
        FAIL() << "no EncodingError";
    } catch (const comp::EncodingError& error) {
        EXPECT_NE(std::string(error.what()).find("Ω"), std::string::npos) << error.what();
    }
}

TEST(Text, LiteralConstructorChecksTheCodePage)
{
    // The literal is split so that the e after \xDF is not taken for another hex digit.
    EXPECT_EQ(Text("Schließen").Bytes(),
        "Schlie\xDF"
        "en");
    EXPECT_THROW(Text("Ω"), comp::EncodingError);
}

// ---- Lower case of the code page ----------------------------------------------------------------

TEST(LowerCaseCp1252, MapsExactlyTheCapitalLettersOfTheCodePage)
{
    // Every capital letter of Windows-1252 and its small letter; every other byte stays.
    const std::map<unsigned char, unsigned char> capitals = [] {
        std::map<unsigned char, unsigned char> map;
        for (unsigned char c = 'A'; c <= 'Z'; ++c)
            map[c] = static_cast<unsigned char>(c - 'A' + 'a');
        // The accented capitals lie 0x20 below their small letters, as À at C0 and à at E0. The
        // range stops at DE because DF is ß, which is a small letter already.
        for (unsigned c = 0xC0; c <= 0xDE; ++c) {
            // Without this exception × at D7 would turn into ÷ at F7.
            if (c != 0xD7) // × is no letter
                map[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c + 0x20);
        }
        map[0x8A] = 0x9A; // Š š
        map[0x8C] = 0x9C; // Œ œ
        map[0x8E] = 0x9E; // Ž ž
        // Ÿ does not follow the distance of 0x10 that the three pairs above have, since its small
        // letter is the last byte of the page.
        map[0x9F] = 0xFF; // Ÿ ÿ
        return map;
    }();
    // All 256 values are tried, so a byte that is changed without being a capital fails just as a
    // capital that is missed.
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const auto found = capitals.find(byte);
        const unsigned char expected = found == capitals.end() ? byte : found->second;
        // Plain char may be signed; the casts bring both sides to the range 0 to 255, so bytes
        // from 0x80 on compare by value.
        EXPECT_EQ(
            static_cast<unsigned char>(comp::LowerCaseCp1252(static_cast<char>(byte))), expected)
            << "byte 0x" << std::hex << value;
    }
}

struct LowerCase {
    const char* upper;
    const char* lower;
};

void PrintTo(const LowerCase& c, std::ostream* out)
{
    *out << c.upper << " -> " << c.lower;
}

class LowerCaseTable : public ::testing::TestWithParam<LowerCase> { };

TEST_P(LowerCaseTable, ReadsAsTheUnicodeSmallLetter)
{
    const std::string bytes = Text::FromUtf8(GetParam().upper).Bytes();
    // One byte means one character in this code page, so bytes[0] below is the whole letter and is
    // certain to exist.
    ASSERT_EQ(bytes.size(), 1u);
    const std::string lower(1, comp::LowerCaseCp1252(bytes[0]));
    EXPECT_EQ(Text::FromBytes(lower).ToUtf8(), GetParam().lower);
}

// Besides the letters, the table has the neighbours of the ranges: @ and [ stand directly before A
// and after Z. Small letters such as ß, µ and ÿ must come back unchanged.
INSTANTIATE_TEST_SUITE_P(LowerCaseCp1252, LowerCaseTable,
    ::testing::Values(LowerCase { "A", "a" }, LowerCase { "Z", "z" }, LowerCase { "a", "a" },
        LowerCase { "Ä", "ä" }, LowerCase { "Ö", "ö" }, LowerCase { "Ü", "ü" },
        LowerCase { "À", "à" }, LowerCase { "Þ", "þ" }, LowerCase { "×", "×" },
        LowerCase { "ß", "ß" }, LowerCase { "÷", "÷" }, LowerCase { "µ", "µ" },
        LowerCase { "Š", "š" }, LowerCase { "Œ", "œ" }, LowerCase { "Ž", "ž" },
        LowerCase { "Ÿ", "ÿ" }, LowerCase { "ÿ", "ÿ" }, LowerCase { "0", "0" },
        LowerCase { "9", "9" }, LowerCase { "€", "€" }, LowerCase { "_", "_" },
        LowerCase { "@", "@" }, LowerCase { "[", "[" }));

// ---- IntToStr ---------------------------------------------------------------------------------

struct Number {
    comp::Integer value;
    const char* text;
};

void PrintTo(const Number& n, std::ostream* out)
{
    *out << n.value;
}

class IntToStr : public ::testing::TestWithParam<Number> { };

TEST_P(IntToStr, GivesDecimalDigitsWithoutGrouping)
{
    EXPECT_EQ(comp::IntToStr(GetParam().value).ToUtf8(), GetParam().text);
}

// The smallest value has no positive counterpart in 32 bits, so a conversion that first negated
// its argument would overflow there.
INSTANTIATE_TEST_SUITE_P(Text, IntToStr,
    ::testing::Values(Number { 0, "0" }, Number { 17, "17" }, Number { -5, "-5" },
        Number { 1000, "1000" }, Number { -1234567, "-1234567" },
        Number { std::numeric_limits<std::int32_t>::max(), "2147483647" },
        Number { std::numeric_limits<std::int32_t>::min(), "-2147483648" }));

// ---- The default title ------------------------------------------------------------------------

struct TitleCase {
    // Written in UTF-8; the test turns it into char8_t before it builds the path, so the result
    // does not depend on the locale.
    const char* path;
    const char* title;
};

void PrintTo(const TitleCase& t, std::ostream* out)
{
    *out << '"' << t.path << '"';
}

class DefaultTitle : public ::testing::TestWithParam<TitleCase> { };

TEST_P(DefaultTitle, IsTheFileNameCutAtTheFirstDotWithLaterLettersSmall)
{
    // The path is given as UTF-8 whatever the system's own encoding of file names.
    const std::filesystem::path path(
        std::u8string(reinterpret_cast<const char8_t*>(GetParam().path)));
    EXPECT_EQ(comp::DefaultTitle(path).ToUtf8(), GetParam().title);
}

// Only the last component counts, so the dots in /opt/ver.2/BIN.D are ignored. The cut at the
// first dot leaves nothing of .hidden, and a path ending in a slash has no file name at all. The
// first letter is kept as it is and all later ones become small, even at the start of a word, as
// in "aus österreich". Characters outside the code page become question marks: AДB.EXE is cut to
// AДB and ends as A?b.
INSTANTIATE_TEST_SUITE_P(Title, DefaultTitle,
    ::testing::Values(TitleCase { "/x/DEMOPROGRAMM.EXE", "Demoprogramm" },
        TitleCase { "DEMOPROGRAMM", "Demoprogramm" }, TitleCase { "Demoprogramm", "Demoprogramm" },
        TitleCase { "a.b.c", "a" }, TitleCase { "demo.tar.gz", "demo" },
        TitleCase { "/opt/ver.2/BIN.D/PROG.EXE", "Prog" }, TitleCase { "ÄRGER.EXE", "Ärger" },
        TitleCase { "Über.Test", "Über" }, TitleCase { "ŠKODA", "Škoda" },
        TitleCase { "GRÜSSE AUS ÖSTERREICH", "Grüsse aus österreich" },
        TitleCase { "XŠŒŽŸÀÞ×", "Xšœžÿàþ×" }, TitleCase { "ÉCOLE_2", "École_2" },
        TitleCase { "AДB.EXE", "A?b" }, TitleCase { "ДЕМО", "????" }, TitleCase { ".hidden", "" },
        TitleCase { "", "" }, TitleCase { "/usr/bin/", "" }));

} // namespace
