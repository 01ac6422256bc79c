// What each box shows and how it answers, as every toolkit draws it: the buttons in their
// order with their results, the default, the answer of Escape and the close box, the icon and
// its name, and the text Ctrl+C copies.
#include "core/BoxDescription.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using comp::TModalResult;
using comp::TMsgDlgBtn;

// Compares the box descriptions built by the Describe functions with tables of expected values,
// without opening a window. The first table gives the buttons asked for and expects their results
// in display order, with the answers of Escape and of a box closed without a choice; the second
// pairs dialog types with icons. The remaining tests cover the plain message and error boxes, the
// copied text and two width calculations.
struct ButtonsCase {
    const char* name;
    comp::TMsgDlgButtons requested;
    std::vector<TModalResult> shown;
    std::optional<TModalResult> escape;
    // The answer of the box when it closes with no button chosen.
    TModalResult closed;
};

void PrintTo(const ButtonsCase& c, std::ostream* out)
{
    *out << c.name;
}

class DialogButtons : public ::testing::TestWithParam<ButtonsCase> { };

TEST_P(DialogButtons, StandInOrderBottomRightWithTheFirstAsDefaultAndEscapeForCancelOrTheOnlyOne)
{
    // The type is the same for every case, so differences between the results come from the
    // requested buttons alone.
    const comp::BoxDescription box = comp::DescribeDialog(
        "Titel", "Text", comp::TMsgDlgType::mtConfirmation, GetParam().requested);
    std::vector<TModalResult> shown;
    for (const comp::BoxButton& button : box.buttons)
        shown.push_back(button.result);
    EXPECT_EQ(shown, GetParam().shown);
    // The default is an index into the displayed order, not the requested one: asking for Cancel
    // and OK puts OK at 0.
    EXPECT_EQ(box.defaultButton, 0u);
    std::optional<TModalResult> escape;
    // escapeButton is an optional index. It is turned into that button's result so the table need
    // not state positions, and at() throws on an index out of range instead of reading past the
    // end.
    if (box.escapeButton)
        escape = box.buttons.at(*box.escapeButton).result;
    EXPECT_EQ(escape, GetParam().escape);
    // Checked apart from Escape because the two can differ: Yes and No leave Escape without a
    // button, yet the closed result is mrCancel.
    EXPECT_EQ(box.closedResult, GetParam().closed);
    EXPECT_EQ(box.buttonRow, comp::BoxButtonRow::BottomRight);
}

// Requests are listed out of order on purpose; the display order is Yes, No, OK, Cancel. An empty
// request yields a single OK. A lone button also answers Escape, so No alone gives mrNo, while
// among several only Cancel does. The names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Box, DialogButtons,
    ::testing::Values(ButtonsCase { "none_gives_OK", {}, { TModalResult::mrOk }, TModalResult::mrOk,
                          TModalResult::mrOk },
        ButtonsCase { "OK", { TMsgDlgBtn::mbOK }, { TModalResult::mrOk }, TModalResult::mrOk,
            TModalResult::mrOk },
        ButtonsCase { "OK_Cancel", { TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK },
            { TModalResult::mrOk, TModalResult::mrCancel }, TModalResult::mrCancel,
            TModalResult::mrCancel },
        // A question without Cancel must be answered: Escape and the close box do nothing.
        ButtonsCase { "Yes_No", { TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes },
            { TModalResult::mrYes, TModalResult::mrNo }, std::nullopt, TModalResult::mrCancel },
        ButtonsCase { "Yes_OK", { TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes },
            { TModalResult::mrYes, TModalResult::mrOk }, std::nullopt, TModalResult::mrCancel },
        ButtonsCase { "No_alone", { TMsgDlgBtn::mbNo }, { TModalResult::mrNo }, TModalResult::mrNo,
            TModalResult::mrNo },
        ButtonsCase { "Yes_No_Cancel",
            { TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes },
            { TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrCancel },
            TModalResult::mrCancel, TModalResult::mrCancel },
        ButtonsCase { "all",
            { TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes },
            { TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrOk, TModalResult::mrCancel },
            TModalResult::mrCancel, TModalResult::mrCancel }),
    [](const ::testing::TestParamInfo<ButtonsCase>& param) { return param.param.name; });

struct IconCase {
    comp::TMsgDlgType type;
    comp::BoxIcon icon;
    const char* name;
};

// The custom type's icon name is an empty string, which would print as nothing, so "none" is
// written instead. The name is dereferenced and must not be null.
void PrintTo(const IconCase& c, std::ostream* out)
{
    *out << (*c.name ? c.name : "none");
}

class DialogIcons : public ::testing::TestWithParam<IconCase> { };

TEST_P(DialogIcons, ShowTheTypesIconWithItsName)
{
    const comp::BoxDescription box
        = comp::DescribeDialog("Titel", "Text", GetParam().type, { TMsgDlgBtn::mbOK });
    EXPECT_EQ(box.icon, GetParam().icon);
    EXPECT_EQ(box.iconName.ToUtf8(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Box, DialogIcons,
    ::testing::Values(IconCase { comp::TMsgDlgType::mtWarning, comp::BoxIcon::Warning, "Warnung" },
        IconCase { comp::TMsgDlgType::mtError, comp::BoxIcon::Error, "Fehler" },
        IconCase { comp::TMsgDlgType::mtInformation, comp::BoxIcon::Information, "Information" },
        IconCase { comp::TMsgDlgType::mtConfirmation, comp::BoxIcon::Question, "Frage" },
        IconCase { comp::TMsgDlgType::mtCustom, comp::BoxIcon::None, "" }));

TEST(Box, MessageAndErrorHaveOneOkThatEscapeAnswers)
{
    // The braced list keeps both descriptions alive for the whole loop, so the reference stays
    // valid.
    for (const comp::BoxDescription& box :
        { comp::DescribeMessage("Titel", "Text"), comp::DescribeError("Titel", "kaputt") }) {
        // The checks below use front(), which needs at least one button.
        ASSERT_EQ(box.buttons.size(), 1u);
        EXPECT_EQ(box.buttons.front().caption.ToUtf8(), "OK");
        EXPECT_EQ(box.buttons.front().result, TModalResult::mrOk);
        // Comparing with a full optional makes an empty one fail as well as a wrong index.
        EXPECT_EQ(box.escapeButton, std::optional<std::size_t>(0));
    }
    // The loop covers what the two boxes share; from here on it is what sets them apart, the error
    // icon and the error text taken over unchanged.
    EXPECT_EQ(comp::DescribeMessage("Titel", "Text").icon, comp::BoxIcon::None);
    EXPECT_EQ(comp::DescribeError("Titel", "kaputt").icon, comp::BoxIcon::Error);
    EXPECT_EQ(comp::DescribeError("Titel", "kaputt").text.ToUtf8(), "kaputt");
}

TEST(Box, CopiesCaptionTextWithItsLineBreaksAndButtonsAsTheyShow)
{
    // The carriage return between "eins" and "zwei" is a line break inside the text and must come
    // out as the line feed of the chosen style. In this style no blanks follow the last button.
    const comp::BoxDescription box
        = comp::DescribeDialog(comp::Text::FromUtf8("Bestätigen"), comp::Text("eins\rzwei"),
            comp::TMsgDlgType::mtConfirmation, { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo });
    const std::u16string rule = u"---------------------------\n";
    EXPECT_EQ(box.CopyText(comp::BoxTextStyle::LineFeed),
        rule + u"Bestätigen\n" + rule + u"eins\nzwei\n" + rule + u"Ja   Nein\n" + rule);
}

// The text wraps within half the screen's width, in whole pixels.
TEST(Box, TextWrapsWithinHalfTheScreen)
{
    // The odd width shows the rounding: 1001 / 2 is 500.5 and gives 500. A width of 0 gives 0 and
    // no minimum.
    const struct {
        int screen;
        int text;
    } cases[] = { { 1920, 960 }, { 1366, 683 }, { 1001, 500 }, { 640, 320 }, { 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(comp::BoxTextMaxWidth(c.screen), c.text) << c.screen;
}

// Room for the caption half again as wide, five title buttons (the icon, three buttons, the
// spacing) and the two edges; an odd half pixel is dropped.
TEST(Box, WidthForCaptionLeavesRoomForALargerTitleFontAndTheTitleBar)
{
    // The expected widths are written as sums of caption, buttons and edges. For an advance of
    // 151, one and a half times is 226.5, cut to 226; five buttons of 18 add 90 and two edges of 8
    // add 16, which makes 332. With no caption at all the buttons and edges still count: 180 + 32
    // = 212.
    const struct {
        comp::TitleBarMeasures measures;
        int width;
    } cases[] = {
        { { .captionAdvance = 150, .button = 18, .edge = 8 }, 225 + 90 + 16 },
        { { .captionAdvance = 151, .button = 18, .edge = 8 }, 226 + 90 + 16 },
        { { .captionAdvance = 150, .button = 16, .edge = 0 }, 225 + 80 },
        { { .captionAdvance = 0, .button = 36, .edge = 16 }, 180 + 32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(comp::BoxWidthForCaption(c.measures), c.width) << c.measures.captionAdvance;
}

} // namespace
