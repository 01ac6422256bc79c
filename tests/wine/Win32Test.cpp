// The toolkit part for Windows in-process, under Wine on a virtual display: the main window's
// native controls against its stored description, the tab order, the panel's and the bit
// buttons' drawing, the boxes, and the ways the window closes.
#include "TForm1.h"
#include "WindowFacts.h"
#include "core/Application.h"
#include "core/BoxDescription.h"
#include "core/Dialogs.h"
#include "core/MessagePresenter.h"
#include "core/Resources.h"
#include "core/TabOrder.h"
#include "core/Title.h"
#include "win32/Win32Toolkit.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace wine_test;

// GetWindowRect reports the frame as well, so the two differences are the outer size. Integer
// halving can drop half a pixel, hence the tolerance of 1: with 101 spare pixels the division
// gives 50, and 51 passes too.
TEST_F(Win32Window, IsOfTheStoredOuterSizeCentredOnTheScreen)
{
    RECT rect;
    GetWindowRect(form_, &rect);
    EXPECT_EQ(rect.right - rect.left, facts::kWindow.width);
    EXPECT_EQ(rect.bottom - rect.top, facts::kWindow.height);
    EXPECT_NEAR(rect.left, (GetSystemMetrics(SM_CXSCREEN) - facts::kWindow.width) / 2, 1);
    EXPECT_NEAR(rect.top, (GetSystemMetrics(SM_CYSCREEN) - facts::kWindow.height) / 2, 1);
    RECT client;
    GetClientRect(form_, &client);
    // A client rectangle starts at 0,0, so its right edge is the client width.
    EXPECT_LT(client.right, facts::kWindow.width) << "the frame lies inside the stored size";
    EXPECT_TRUE(IsWindowVisible(form_));
}

TEST_F(Win32Window, EveryControlIsANativeControlAsTheDescriptionHasIt)
{
    for (const comp::TControl* control : Controls()) {
        SCOPED_TRACE(control->Name.ToUtf8());
        const HWND handle = HandleOf(*control);
        // The assertion ends the whole test, because every later query in this round needs a real
        // handle.
        ASSERT_NE(handle, nullptr) << "no native control with the caption";
        const LONG style = GetWindowLongW(handle, GWL_STYLE);
        // The cast gives null for a control that is no TWinControl; such a control is then
        // expected to lack WS_TABSTOP.
        const auto* windowed = dynamic_cast<const comp::TWinControl*>(control);
        EXPECT_EQ((style & WS_TABSTOP) != 0, windowed && windowed->TabStop);

        // Buttons and group boxes share the native class "button", so the class name alone can't
        // tell them apart; the type bits have to. Those bits hold one number rather than separate
        // flags, which is why they are masked and compared as a whole.
        if (const auto* button = dynamic_cast<const comp::TButton*>(control)) {
            EXPECT_EQ(ClassName(handle), L"button");
            // Bit buttons and buttons whose caption breaks into lines are drawn by the form.
            EXPECT_EQ(style & BS_TYPEMASK,
                dynamic_cast<const comp::TBitBtn*>(button) || button->WordWrap ? BS_OWNERDRAW
                                                                               : BS_PUSHBUTTON);
        } else if (dynamic_cast<const comp::TGroupBox*>(control)) {
            EXPECT_EQ(ClassName(handle), L"button");
            EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
        } else if (dynamic_cast<const comp::TPanel*>(control)) {
            EXPECT_EQ(ClassName(handle), L"tpanel");
        } else {
            // Whatever is no button, group box or panel ends up here and is expected to be a
            // label. A new kind of control on the form would need a branch of its own above.
            EXPECT_EQ(ClassName(handle), L"static");
            EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP) << "a label's text is not wrapped";
        }

        RECT rect;
        GetWindowRect(handle, &rect);
        // Left and Top count from the parent's client area, while GetWindowRect gives screen
        // coordinates. The rectangle is converted as two points, so both corners move together and
        // the width and height used below stay the same. Taking the real parent matters for
        // controls inside a group box or panel.
        MapWindowPoints(nullptr, GetParent(handle), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, control->Left);
        EXPECT_EQ(rect.top, control->Top);

        // WM_GETFONT answers null while a control still uses the system font, so a null here means
        // that no font was ever set.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW logFont {};
        GetObjectW(font, sizeof logFont, &logFont);
        const comp::TFont& expected = control->EffectiveFont();
        // The sign counts too: a negative lfHeight is a character height, a positive one a cell
        // height.
        EXPECT_EQ(logFont.lfHeight, expected.Height);
        EXPECT_EQ(logFont.lfWeight >= FW_BOLD, expected.Style.Contains(comp::TFontStyle::fsBold));
        EXPECT_EQ(logFont.lfItalic != 0, expected.Style.Contains(comp::TFontStyle::fsItalic));
        EXPECT_EQ(std::wstring(logFont.lfFaceName), Wide(expected.Name));

        const auto* label = dynamic_cast<const comp::TLabel*>(control);
        // For an auto-sized label the stored Width and Height are not compared; its size is
        // measured from the caption instead.
        if (!label || !label->AutoSize) {
            EXPECT_EQ(rect.right - rect.left, control->Width);
            EXPECT_EQ(rect.bottom - rect.top, control->Height);
            continue;
        }
        // A label takes the size of its text.
        HDC dc = CreateCompatibleDC(nullptr);
        // The measurement uses whatever font is selected, so the control's own font goes in first.
        // The previous object is put back before the context is deleted, and the font is left
        // alone because the control still uses it.
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE text {};
        const std::wstring caption = Wide(control->Caption);
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        SelectObject(dc, old);
        DeleteDC(dc);
        // with room for an italic glyph's ink past its advance (that the ink fits is checked
        // in Win32LookTest.cpp, from the drawn pixels)
        EXPECT_GE(rect.right - rect.left, text.cx);
        // The allowance is half the text height: a caption measuring 100 by 16 may have a label
        // 100 to 108 pixels wide, but exactly 16 high.
        EXPECT_LE(rect.right - rect.left, text.cx + text.cy / 2);
        EXPECT_EQ(rect.bottom - rect.top, text.cy);
    }
}

TEST_F(Win32Window, TabFollowsTheTabSequenceAndWrapsAround)
{
    std::vector<HWND> sequence;
    for (const comp::TWinControl* control : comp::TabSequence(*Form1))
        sequence.push_back(HandleOf(*control));
    // The count is asserted before the loop, since the neighbours below are found modulo the size
    // and front() needs at least one element.
    ASSERT_EQ(sequence.size(), 9u);
    // Each stop is checked against its successor in both directions. The modulo closes the ring:
    // with nine stops, index 8 is paired with index 0.
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            GetNextDlgTabItem(form_, sequence[i], FALSE), sequence[(i + 1) % sequence.size()]);
        EXPECT_EQ(GetNextDlgTabItem(form_, sequence[(i + 1) % sequence.size()], TRUE), sequence[i]);
    }
    EXPECT_EQ(GetFocus(), sequence.front()) << "the focus starts on the first of the sequence";
}

// A form whose tab order differs from the order its controls are created in.
class TTabForm : public comp::TForm {
public:
    // The member initialisers run before the constructor's body, so the pointers that loading sets
    // through Bindings are not reset to null afterwards.
    TTabForm() { comp::LoadForm(*this, kDescription, "TTabForm", Bindings); }

    comp::TButton* A = nullptr;
    comp::TGroupBox* Box = nullptr;
    comp::TButton* B = nullptr;
    comp::TButton* C = nullptr;
    comp::TButton* D = nullptr;

    // TabOrder counts among the children of one parent. On the form the order is Box 0, D 1, A 2,
    // and inside Box it is C 0, B 1, which gives C, B, D, A. The controls are written in the order
    // A, Box, B, C, D, so following creation would give a different result.
    static constexpr std::string_view kDescription = R"(
TTabForm TabForm {
    Width = 320
    Height = 200
    Caption = "Tabulatorfolge"
    TButton A {
        Left = 8
        Top = 8
        Width = 60
        Height = 25
        Caption = "A"
        TabOrder = 2
    }
    TGroupBox Box {
        Left = 8
        Top = 40
        Width = 200
        Height = 80
        Caption = "Kasten"
        TabOrder = 0
        TButton B {
            Left = 8
            Top = 24
            Width = 60
            Height = 25
            Caption = "B"
            TabOrder = 1
        }
        TButton C {
            Left = 80
            Top = 24
            Width = 60
            Height = 25
            Caption = "C"
            TabOrder = 0
        }
    }
    TButton D {
        Left = 80
        Top = 8
        Width = 60
        Height = 25
        Caption = "D"
        TabOrder = 1
    }
}
)";
    // Only declared here; the definition follows the class, where TTabForm is complete and its
    // members can be named.
    static const comp::FormBindings<TTabForm> Bindings;
};

// The strings must match the control names in kDescription. Handlers is empty because the
// description names no events.
const comp::FormBindings<TTabForm> TTabForm::Bindings {
    .ClassName = "TTabForm",
    .Members = {
        comp::Member<&TTabForm::A>("A"),
        comp::Member<&TTabForm::Box>("Box"),
        comp::Member<&TTabForm::B>("B"),
        comp::Member<&TTabForm::C>("C"),
        comp::Member<&TTabForm::D>("D"),
    },
    .Handlers = {},
};

TEST(Win32TabOrder, FollowsTabOrderNotTheOrderOfCreation)
{
    // This is a plain TEST without the window fixture, so it builds its own application, and the
    // form's window has to be found by its caption.
    comp::TApplication application(comp::win32::CreateToolkit(comp::resources::MAINICON));
    Application->Initialize();
    TTabForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    // Pending messages are handled first, so that showing and focusing are finished before the
    // focus is read.
    ProcessMessages();
    const HWND window = ThreadWindowCaptioned(L"Tabulatorfolge");
    ASSERT_NE(window, nullptr);

    std::vector<std::wstring> captions;
    // The walk starts at the focused control and collects five captions for four stops, so the
    // last one proves the wrap back to C. Counting captions also ends the loop if the tab order
    // gets stuck on one control.
    for (HWND control = GetFocus(); captions.size() < 5;
         control = GetNextDlgTabItem(window, control, FALSE))
        captions.push_back(WindowText(control));
    EXPECT_EQ(captions, (std::vector<std::wstring> { L"C", L"B", L"D", L"A", L"C" }));
}

TEST_F(Win32Window, HeadingIsNavyCentredInARaisedBevel)
{
    const Picture panel(HandleOf(*Form1->PnlUeberschrift));
    // The probes below are placed by the panel's size, so a wrong width stops the test here.
    ASSERT_EQ(panel.Width(), 633);
    // Colours are asked of the system rather than written out, so the checks follow the colour
    // scheme in use.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Light falls from the top left: the top and left edges are highlighted, the right and bottom
    // ones shadowed. The edges are probed at their middles, and the two corners where light meets
    // shadow are left out.
    EXPECT_EQ(panel.At(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(panel.At(panel.Width() / 2, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(panel.At(0, panel.Height() / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(panel.At(panel.Width() - 1, panel.Height() / 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(panel.At(panel.Width() / 2, panel.Height() - 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(panel.At(1, 1), face) << "a bevel of one pixel";
    EXPECT_EQ(panel.At(panel.Width() - 2, panel.Height() - 2), face);

    // The caption is located by its navy pixels alone; if there are none, the next assertion stops
    // the test.
    const RECT text = panel.Bounds(RGB(0x00, 0x00, 0x80));
    ASSERT_LT(text.left, text.right) << "no navy caption";
    // The sum of two opposite edges is twice the middle, which avoids halving. For a width of 633
    // it should be 632, and a tolerance of 3 in the sum allows a shift of one and a half pixels.
    EXPECT_NEAR(text.left + text.right, panel.Width() - 1, 3) << "centred across";
    EXPECT_NEAR(text.top + text.bottom, panel.Height() - 1, 4) << "centred down";
    EXPECT_LT(text.bottom - text.top, 24) << "one line";
}

TEST_F(Win32Window, BitButtonsShowAGlyphBeforeTheirCaption)
{
    // The colours a button without a picture is expected to consist of; a pixel of any other
    // colour counts as part of a glyph.
    const COLORREF plain[] = { GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),
        GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
        GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_WINDOWTEXT) };
    const auto glyphPixels = [&](const comp::TButton& button) {
        const Picture picture(HandleOf(button));
        int count = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            // Only the left third is searched, where a glyph before the caption must lie: in a
            // picture 75 pixels wide, columns 0 to 24.
            for (int x = 0; x < picture.Width() / 3; ++x)
                count += std::find(std::begin(plain), std::end(plain), picture.At(x, y))
                    == std::end(plain);
        }
        return count;
    };
    EXPECT_GT(glyphPixels(*Form1->BitBtnInformation), 20);
    EXPECT_GT(glyphPixels(*Form1->BitBtnSchliessen), 20);
    // This is also the check on the method: a count of zero here shows that the list covers an
    // ordinary button, so the counts above come from the glyphs.
    EXPECT_EQ(glyphPixels(*Form1->BtnAufRufenCbV), 0) << "a plain button has no glyph";
}

struct BoxCase {
    // Also becomes the end of the test's name, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    std::function<void()> show;
    // The command identifier the box is answered with, such as IDOK or IDNO.
    int answer;
    std::wstring caption;
    std::wstring text;
    // A system icon's identifier, or null for a box that must show no icon.
    LPCWSTR icon;
    // The captions are the system's: the test knows only how many there are, and "OK".
    std::size_t buttons;
};

void PrintTo(const BoxCase& box, std::ostream* out)
{
    *out << box.name;
}

// WithParamInterface adds just the parameter, since the test base class already comes with
// Win32Window.
class Win32Boxes : public Win32Window, public testing::WithParamInterface<BoxCase> { };

TEST_P(Win32Boxes, ShowCaptionTextIconAndButtonsWithTheFormDisabled)
{
    const BoxCase& box = GetParam();
    // The answerer has to exist before the box is shown: show() returns only when the box has been
    // answered, so nothing after it could do that.
    const BoxAnswerer answerer(form_, box.answer);
    box.show();
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const BoxSeen& seen = answerer.Seen().front();
    EXPECT_EQ(seen.caption, box.caption);
    EXPECT_EQ(seen.text, box.text);
    // LoadIconW returns a shared handle for a system icon, so comparing handles is enough and
    // nothing has to be destroyed.
    EXPECT_EQ(seen.icon, box.icon ? LoadIconW(nullptr, box.icon) : nullptr);
    EXPECT_EQ(seen.buttons.size(), box.buttons);
    if (box.buttons == 1) {
        EXPECT_EQ(seen.buttons.front(), L"OK");
    }
    EXPECT_FALSE(seen.ownerEnabled) << "the form takes no input while the box is open";
    EXPECT_TRUE(IsWindowEnabled(form_)) << "and takes it again afterwards";
}

// Where a case gives no caption of its own, the application's title is expected. In LineBreaks
// every single \r must arrive as \r\n, so the doubled one turns into an empty line. The last case
// throws inside Dispatch and expects the exception's text in an error box instead of an escaping
// exception.
INSTANTIATE_TEST_SUITE_P(Boxes, Win32Boxes,
    testing::Values(BoxCase { "ShowMessage", [] { comp::ShowMessage("17"); }, IDOK, L"Win32tests",
                        L"17", nullptr, 1 },
        BoxCase { "LineBreaks", [] { comp::ShowMessage(comp::Text("eins\rzwei\r\rvier")); }, IDOK,
            L"Win32tests", L"eins\r\nzwei\r\n\r\nvier", nullptr, 1 },
        BoxCase { "Information",
            [] {
                EXPECT_EQ(comp::MessageDlg("Über", comp::TMsgDlgType::mtInformation,
                              { comp::TMsgDlgBtn::mbOK }, 0),
                    comp::TModalResult::mrOk);
            },
            IDOK, L"Informationen", L"Über", IDI_INFORMATION, 1 },
        BoxCase { "Confirmation",
            [] {
                // Checks the way back as well: the answer IDNO must come out of MessageDlg as
                // mrNo.
                EXPECT_EQ(comp::MessageDlg("Weiter?", comp::TMsgDlgType::mtConfirmation,
                              { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo }, 0),
                    comp::TModalResult::mrNo);
            },
            IDNO, L"Bestätigen", L"Weiter?", IDI_QUESTION, 2 },
        BoxCase { "ErrorFromAHandler",
            [] { Application->Dispatch([] { throw std::runtime_error("kaputt"); }); }, IDOK,
            L"Win32tests", L"kaputt", IDI_ERROR, 1 }),
    [](const testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

// Ctrl+C as the box's own modal loop hands it to its message filters, the Ctrl key held down;
// what it put on the clipboard.
std::wstring CopyWithCtrlC(HWND box)
{
    BYTE keys[256] {};
    GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(held));
    // The high bit of an entry marks the key as down. The change is made in a copy, so the
    // thread's real key state can be restored after the call.
    held[VK_CONTROL] = 0x80;
    SetKeyboardState(held);
    // The message is addressed as a real key press would be: to the focused control, or to the box
    // itself if nothing has the focus.
    MSG message { GetFocus() ? GetFocus() : box, WM_KEYDOWN, 'C', 0, 0, {} };
    // The filters are called directly and nothing is queued, so the copying is finished when this
    // returns and the clipboard can be read at once.
    CallMsgFilterW(&message, MSGF_DIALOGBOX);
    SetKeyboardState(keys);
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        // The handle still belongs to the clipboard: it is locked and copied from but never freed,
        // and the copying happens before the clipboard is closed. If any step fails, the result
        // stays empty.
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
                copied = text;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return copied;
}

// The buttons Wine draws have Windows' captions ("&Yes", "&No"); what is copied is the box the
// program described, with its German buttons.
TEST_F(Win32Window, CtrlCInABoxCopiesItsDescription)
{
    BoxAnswerer answerer(form_, IDNO);
    std::wstring copied;
    answerer.AnswerWith = [&](HWND box) {
        copied = CopyWithCtrlC(box);
        // Posted rather than sent, so the box is closed from its own message loop after this
        // callback has returned.
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    };
    comp::MessageDlg("Weiter?\rJa oder nein.", comp::TMsgDlgType::mtConfirmation,
        { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo }, 0);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const std::wstring rule = L"---------------------------\r\n";
    // Caption, text and buttons stand between the rules. The \r in the message becomes \r\n, and
    // three spaces follow each button, the last one included.
    EXPECT_EQ(copied,
        rule + L"Bestätigen\r\n" + rule + L"Weiter?\r\nJa oder nein.\r\n" + rule
            + L"Ja   Nein   \r\n" + rule);
}

// MessageBoxW shows its own sets of buttons; the described default is the one Enter presses,
// and the row stands where the description puts it: at the bottom right, as far from the right
// edge as from the bottom, or centred.
TEST_F(Win32Window, TheDescribedDefaultButtonAndButtonRowAreTheBoxs)
{
    struct Case {
        // An index into the buttons as listed, not an identifier: with Yes and No, 0 is expected
        // to give IDYES and 1 IDNO.
        std::size_t defaultButton;
        comp::BoxButtonRow row;
        int defaultId;
    };
    const Case cases[] = { { 0, comp::BoxButtonRow::BottomRight, IDYES },
        { 1, comp::BoxButtonRow::BottomRight, IDNO },
        { 0, comp::BoxButtonRow::BottomCentre, IDYES } };
    // The application's own presenter, shown boxes the application never describes.
    std::unique_ptr<comp::MessagePresenter> presenter = Application->SetPresenter(nullptr);
    // The exchange hands over ownership of the presenter, so the application has none during the
    // loop; the last statement of the test gives it back.
    ASSERT_NE(presenter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultButton);
        comp::BoxDescription box = comp::DescribeDialog("Bestätigen", "Weiter?",
            comp::TMsgDlgType::mtConfirmation, { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo });
        box.defaultButton = c.defaultButton;
        box.buttonRow = c.row;
        BoxAnswerer answerer(form_, IDNO);
        int defaultId = 0;
        // The styles must be read while the box is open, since its buttons are gone once Show
        // returns. If neither button is marked as default, defaultId stays 0 and matches no case.
        answerer.AnswerWith = [&](HWND shown) {
            for (const int id : { IDYES, IDNO }) {
                const LONG style = GetWindowLongW(GetDlgItem(shown, id), GWL_STYLE);
                if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    defaultId = id;
            }
            PostMessageW(shown, WM_COMMAND, IDNO, 0);
        };
        presenter->Show(box);
        EXPECT_EQ(defaultId, c.defaultId);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        const BoxSeen& seen = answerer.Seen().front();
        ASSERT_EQ(seen.buttonPlaces.size(), 2u);
        const RECT& first = seen.buttonPlaces.front();
        const RECT& last = seen.buttonPlaces.back();
        // The outer edges are taken with min and max, so the order in which the buttons were
        // recorded doesn't matter.
        const LONG fromLeft = std::min(first.left, last.left) - seen.client.left;
        const LONG fromRight = seen.client.right - std::max(first.right, last.right);
        const LONG fromBottom = seen.client.bottom - std::max(first.bottom, last.bottom);
        if (c.row == comp::BoxButtonRow::BottomRight) {
            // With a client edge at 300 and the last button ending at 290, the distance is 10, and
            // the same 10 must lie below the row.
            EXPECT_EQ(fromRight, fromBottom);
        } else {
            // An odd remainder can't be split evenly: 101 spare pixels give 50 and 51, which still
            // counts as centred.
            EXPECT_LE(std::abs(fromLeft - fromRight), 1) << fromLeft << " and " << fromRight;
        }
    }
    Application->SetPresenter(std::move(presenter));
}

// The program's window of this thread that holds the keyboard for `owner` as a box goes under
// Wine; nullptr where there is none.
HWND KeyboardKeeperOf(HWND owner)
{
    // The owner is compared as well as the class, so a keeper that belongs to another window is
    // not mistaken for this one.
    return ThreadWindowWhere([owner](HWND window) {
        return ClassName(window) == L"tkeyboardkeeper" && GetWindow(window, GW_OWNER) == owner;
    });
}

// Under Wine, whichever way a box is answered, the keyboard is held for the form as the box goes
// and the form is active again once it has gone: the keys typed meanwhile reach it (the
// end-to-end tests type them).
TEST_F(Win32Window, AnsweringABoxHoldsTheKeyboardForTheForm)
{
    // The keys are posted to the focused control so that they pass through the box's message loop,
    // which is what turns Enter and Escape into an answer. Sent directly to the control, they
    // would bypass that step.
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> roads {
        { "a click on OK", [](HWND box) { SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); } },
        { "Enter", [](HWND) { PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); } },
        { "Escape", [](HWND) { PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); } },
        { "the close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); } },
    };
    for (const auto& [road, answer] : roads) {
        SCOPED_TRACE(road);
        BoxAnswerer answerer(form_, IDOK);
        answerer.AnswerWith = answer;
        comp::ShowMessage("17");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        // Looked for straight after the box returns, before this test processes any messages,
        // because the keeper is meant to be short-lived.
        EXPECT_NE(KeyboardKeeperOf(form_), nullptr) << "nothing held the keyboard";
        EXPECT_EQ(GetActiveWindow(), form_);
        // The keeper goes once the form is active and the keyboard quiet, before the next box.
        const DWORD start = GetTickCount();
        // Gives up after three seconds instead of hanging. The unsigned subtraction stays right
        // even if the tick count wraps round to zero in between.
        while (KeyboardKeeperOf(form_) && GetTickCount() - start < 3000) {
            ProcessMessages();
            Sleep(10);
        }
        EXPECT_EQ(KeyboardKeeperOf(form_), nullptr) << "the keeper stayed";
    }
}

TEST_F(Win32Window, EveryCloseEndsTheApplication)
{
    const std::vector<std::pair<const char*, std::function<void()>>> roads {
        { "Close()", [] { Form1->Close(); } },
        { "WM_CLOSE", [this] { SendMessageW(form_, WM_CLOSE, 0, 0); } },
        { "close box", [this] { SendMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0); } },
        { "BM_CLICK on Schließen",
            [this] { SendMessageW(HandleOf(*Form1->BitBtnSchliessen), BM_CLICK, 0, 0); } },
    };
    for (const auto& [road, close] : roads) {
        SCOPED_TRACE(road);
        // Each road ends the application, so every one after the first needs a fresh fixture. The
        // lambdas read form_ and Form1 when they are called, and so reach the new window.
        if (road != roads.front().first) {
            TearDown();
            SetUp();
        }
        ASSERT_FALSE(Application->Terminated());
        close();
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(IsWindow(form_)) << "the window is gone";
        // Left in the thread's queue, that message would end the next message loop to run on this
        // thread, the next road's included.
        ProcessMessages(); // and the WM_QUIT the closing posted
    }
}

// While a box is open, neither a click on another button (as assistive technology's default
// action sends it) nor a close request reaches a handler or closes the form.
TEST_F(Win32Window, NothingStartsOrClosesWhileABoxIsOpen)
{
    BoxAnswerer answerer(form_, IDOK);
    answerer.WhileOpen = [this] {
        // Disabling a window keeps mouse and keyboard input away but not sent messages, so these
        // four do arrive and the program itself has to ignore them.
        SendMessageW(HandleOf(*Form1->BtnAufRufenCbR), BM_CLICK, 0, 0);
        SendMessageW(HandleOf(*Form1->BitBtnSchliessen), BM_CLICK, 0, 0);
        SendMessageW(form_, WM_CLOSE, 0, 0);
        SendMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    // This click opens the box from within its handler and returns only once the box is answered;
    // the callback above therefore runs nested inside this call.
    SendMessageW(HandleOf(*Form1->BtnSummeAusDrei1), BM_CLICK, 0, 0);
    // Anything that was merely postponed while the box was open gets its chance to run before the
    // checks.
    ProcessMessages();
    // Exactly one box also shows that the click on the other button opened none.
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen().front().text, L"17");
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(IsWindow(form_));
}

TEST_F(Win32Window, EventLoopEndsWhenTheWindowIsClosed)
{
    // Posted, so that the request is still waiting when Run starts its loop; sent, it would close
    // the window before there was a loop to end.
    PostMessageW(form_, WM_CLOSE, 0, 0);
    Application->Run(); // returns once the posted close has ended the loop
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(IsWindow(form_));
}

TEST(Win32Title, ComesFromTheModulesFileName)
{
    const auto toolkit = comp::win32::CreateToolkit(comp::resources::MAINICON);
    EXPECT_EQ(toolkit->ExecutablePath().filename().wstring(), L"Win32Tests.exe");
    // The title drops the extension and puts the inner capital in lower case, so Win32Tests.exe
    // gives Win32tests, the caption the box tests above expect.
    EXPECT_EQ(comp::DefaultTitle(toolkit->ExecutablePath()), comp::Text("Win32tests"));
}

} // namespace
