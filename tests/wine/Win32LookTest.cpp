// What the user sees of the main window and its boxes under Wine, at the resolution the run gives
// Wine (DEMO_EXPECTED_DPI, 96 where unset): the window scaled from its design at 96 pixels per
// inch, every caption whole inside its control, the bit buttons' glyphs as the layer's pictures,
// boxes wide enough for their caption, and the program's declared DPI awareness.
#include "TForm1.h"
#include "Win32TestSupport.h"
#include "WindowFacts.h"
#include "core/Dialogs.h"
#include "core/Glyphs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace wine_test;

UINT ExpectedDpi()
{
    const char* value = std::getenv("DEMO_EXPECTED_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 96;
}

double Scale()
{
    return ExpectedDpi() / 96.0;
}

// Text ink: pixels far darker than the button face that everything here is drawn on.
bool IsInk(COLORREF colour)
{
    return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000
        < 96;
}

struct Ink {
    int pixels = 0;
    RECT bounds { 0, 0, -1, -1 };
};

Ink InkIn(const Picture& picture, const RECT& area)
{
    Ink ink;
    ink.bounds = { area.right, area.bottom, -1, -1 };
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, picture.Height());
         ++y) {
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, picture.Width());
             ++x) {
            if (!IsInk(picture.At(x, y)))
                continue;
            ++ink.pixels;
            ink.bounds = { std::min<LONG>(ink.bounds.left, x), std::min<LONG>(ink.bounds.top, y),
                std::max<LONG>(ink.bounds.right, x), std::max<LONG>(ink.bounds.bottom, y) };
        }
    }
    return ink;
}

// The ink of a caption drawn on one line with the control's font and colour, on a canvas with
// room to spare and nothing to cut it. Breaking it into lines takes out blanks only, so a caption
// shown whole has as much ink as this.
int InkAlone(HWND control, const std::wstring& caption, COLORREF colour, UINT flags)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT extent {};
    DrawTextW(dc, caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE | flags);
    const int margin = 32;
    const int width = extent.right + 2 * margin;
    const int height = extent.bottom + 2 * margin;
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all { 0, 0, width, height };
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT place { margin, margin, margin + extent.right, margin + extent.bottom };
    DrawTextW(dc, caption.c_str(), -1, &place, DT_SINGLELINE | DT_NOCLIP | flags);
    GdiFlush();
    int ink = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t bgr = pixels[i];
        ink += IsInk(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return ink;
}

// Where a bit button shows its kind's glyph: the place at which every opaque pixel of the
// layer's picture, enlarged to the glyph's size at this resolution, is drawn in its colour.
std::optional<RECT> FindGlyph(const Picture& picture, const comp::PixelImage& glyph, int size)
{
    for (int top = 0; top + size <= picture.Height(); ++top) {
        for (int left = 0; left + size <= picture.Width(); ++left) {
            bool matches = true;
            for (int y = 0; y < glyph.Height && matches; ++y) {
                for (int x = 0; x < glyph.Width && matches; ++x) {
                    const std::uint32_t argb = glyph.At(x, y);
                    if (argb >> 24 == 0)
                        continue;
                    // The middle of the block the pixel becomes.
                    const int px = left + (2 * x + 1) * size / (2 * glyph.Width);
                    const int py = top + (2 * y + 1) * size / (2 * glyph.Height);
                    matches = picture.At(px, py)
                        == RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
                }
            }
            if (matches)
                return RECT { left, top, left + size, top + size };
        }
    }
    return std::nullopt;
}

class Win32Look : public Win32Window {
protected:
    void SetUp() override
    {
        Win32Window::SetUp();
        // No focus frame over any caption.
        SetFocus(nullptr);
        ProcessMessages();
    }

    // The window and every control of it at `scale` times the size of their design.
    void ExpectScaledBy(double scale) const
    {
        RECT outer;
        GetWindowRect(form_, &outer);
        EXPECT_NEAR(outer.right - outer.left, facts::kWindow.width * scale, 1);
        EXPECT_NEAR(outer.bottom - outer.top, facts::kWindow.height * scale, 1);
        for (const comp::TControl* control : Controls()) {
            SCOPED_TRACE(control->Name.ToUtf8());
            RECT place;
            GetWindowRect(HandleOf(*control), &place);
            MapWindowPoints(
                nullptr, HandleOf(*control->Parent()), reinterpret_cast<POINT*>(&place), 2);
            EXPECT_NEAR(place.left, control->Left * scale, 1);
            EXPECT_NEAR(place.top, control->Top * scale, 1);
            if (!dynamic_cast<const comp::TLabel*>(control)) {
                EXPECT_NEAR(place.right - place.left, control->Width * scale, 1);
                EXPECT_NEAR(place.bottom - place.top, control->Height * scale, 1);
            }
        }
    }

    // Every caption of the window shows whole: inside its control there is as much ink as the
    // caption has drawn alone, and none of it reaches the control's edge (or a button's bevel).
    void ExpectEveryCaptionWhole(double scale) const
    {
        const int glyphSize = static_cast<int>(std::lround(comp::glyphs::kSize * scale));
        for (const comp::TControl* control : Controls()) {
            if (control->Caption.IsEmpty())
                continue;
            SCOPED_TRACE(control->Name.ToUtf8());
            const HWND handle = HandleOf(*control);
            const Picture picture(handle);
            RECT room { 0, 0, picture.Width(), picture.Height() };
            std::vector<UINT> flags { DT_NOPREFIX };
            if (const auto* button = dynamic_cast<const comp::TButton*>(control)) {
                InflateRect(&room, -2, -2); // the bevel
                // An underlined accelerator letter shows or hides with the keyboard cues.
                flags = { 0, DT_HIDEPREFIX };
                if (const auto* bitButton = dynamic_cast<const comp::TBitBtn*>(button)) {
                    const auto glyph = FindGlyph(picture,
                        comp::DecodeXpm(comp::glyphs::ForKind(bitButton->Kind)->picture),
                        glyphSize);
                    ASSERT_TRUE(glyph) << "the glyph is not the layer's picture";
                    // The search finds the leftmost place that matches, up to a block too far left.
                    room.left = glyph->right + glyphSize / comp::glyphs::kSize;
                }
            }
            const Ink ink = InkIn(picture, room);
            bool matches = false;
            std::string alone;
            for (const UINT flag : flags) {
                const int expected
                    = InkAlone(handle, Wide(control->Caption), TextColour(*control), flag);
                alone += std::to_string(expected) + " ";
                matches = matches || ink.pixels == expected;
            }
            EXPECT_TRUE(matches) << "ink drawn " << ink.pixels << ", alone " << alone;
            // A label is as large as its text; other captions keep off their control's edges.
            if (!dynamic_cast<const comp::TLabel*>(control)) {
                EXPECT_GT(ink.bounds.left, room.left);
                EXPECT_LT(ink.bounds.right, room.right - 1);
                EXPECT_GE(ink.bounds.top, room.top);
                EXPECT_LT(ink.bounds.bottom, room.bottom - 1);
            }
        }
    }

    COLORREF TextColour(const comp::TControl& control) const
    {
        return control.EffectiveFont().Color == comp::TColor::clNavy
            ? RGB(0x00, 0x00, 0x80)
            : GetSysColor(COLOR_WINDOWTEXT);
    }
};

TEST_F(Win32Look, RunsAtTheResolutionWineWasGiven)
{
    EXPECT_EQ(GetDpiForWindow(form_), ExpectedDpi());
}

TEST_F(Win32Look, WindowAndControlsAreTheirDesignScaledToTheResolution)
{
    ExpectScaledBy(Scale());
    RECT outer;
    GetWindowRect(form_, &outer);
    EXPECT_NEAR(outer.left + outer.right, GetSystemMetrics(SM_CXSCREEN), 2) << "centred";
    EXPECT_NEAR(outer.top + outer.bottom, GetSystemMetrics(SM_CYSCREEN), 2) << "centred";
}

TEST_F(Win32Look, EveryCaptionShowsWholeInsideItsControl)
{
    ExpectEveryCaptionWhole(Scale());
}

// Moved to a monitor of another resolution, the window lays itself out anew at that resolution,
// in the place and size that Windows suggests.
TEST_F(Win32Look, AnotherMonitorsResolutionScalesTheWindowAnew)
{
    const UINT dpi = ExpectedDpi() == 96 ? 144 : 96;
    const double scale = dpi / 96.0;
    RECT suggested { 10, 20, 10 + static_cast<LONG>(std::lround(facts::kWindow.width * scale)),
        20 + static_cast<LONG>(std::lround(facts::kWindow.height * scale)) };
    SendMessageW(form_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ProcessMessages();
    RECT outer;
    GetWindowRect(form_, &outer);
    EXPECT_EQ(outer.left, suggested.left);
    EXPECT_EQ(outer.top, suggested.top);
    ExpectScaledBy(scale);
    ExpectEveryCaptionWhole(scale);
}

// A caption that breaks into lines shows them all, within the button's height, and breaks only
// where it must.
TEST_F(Win32Look, WordWrappedCaptionsShowEveryLine)
{
    for (const comp::TControl* control : Controls()) {
        const auto* button = dynamic_cast<const comp::TButton*>(control);
        if (!button || !button->WordWrap)
            continue;
        SCOPED_TRACE(control->Name.ToUtf8());
        const Picture picture(HandleOf(*button));
        // Rows with ink, in runs: one run a line.
        std::vector<std::pair<int, int>> lines;
        for (int y = 2; y < picture.Height() - 2; ++y) {
            const bool inked = InkIn(picture, RECT { 2, y, picture.Width() - 2, y + 1 }).pixels > 0;
            if (inked && (lines.empty() || lines.back().second != y - 1))
                lines.emplace_back(y, y);
            else if (inked)
                lines.back().second = y;
        }
        ASSERT_FALSE(lines.empty());
        TEXTMETRICW metrics {};
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(
            dc, reinterpret_cast<HFONT>(SendMessageW(HandleOf(*button), WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        DeleteDC(dc);
        // Each line has its brackets, semicolons or descenders: the ink of a whole line.
        for (const auto& [top, bottom] : lines)
            EXPECT_GE(bottom - top + 1, metrics.tmAscent * 2 / 3) << "a line cut at " << top;
        // The two long captions of chapter 2 take two lines, the others one.
        const bool wraps = button == Form1->BtnSummeAusDrei3 || button == Form1->BtnSummeAusDrei1;
        EXPECT_EQ(lines.size(), wraps ? 2u : 1u);
    }
}

TEST_F(Win32Look, BitButtonGlyphsAreTheLayersPicturesLeftOfTheCaption)
{
    const int glyphSize = static_cast<int>(std::lround(comp::glyphs::kSize * Scale()));
    for (const comp::TBitBtn* button : { Form1->BitBtnInformation, Form1->BitBtnSchliessen }) {
        SCOPED_TRACE(button->Name.ToUtf8());
        const Picture picture(HandleOf(*button));
        const comp::PixelImage glyph
            = comp::DecodeXpm(comp::glyphs::ForKind(button->Kind)->picture);
        const auto place = FindGlyph(picture, glyph, glyphSize);
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->top + place->bottom, picture.Height(), 2) << "centred down";
        // The search finds the leftmost place that matches, up to a block too far left.
        const int block = glyphSize / comp::glyphs::kSize;
        const Ink caption = InkIn(
            picture, RECT { place->right + block, 2, picture.Width() - 2, picture.Height() - 2 });
        EXPECT_GT(caption.bounds.left, place->right + block) << "the caption follows the glyph";
        // Glyph and caption are centred together.
        EXPECT_NEAR(place->left + caption.bounds.right, picture.Width(), 3 * Scale() + 1);
    }
}

TEST_F(Win32Look, BoxesAreWideEnoughForTheirCaption)
{
    const BoxAnswerer answerer(form_, IDOK);
    comp::ShowMessage("17");
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const BoxSeen& box = answerer.Seen().front();
    // The caption in the title bar's font, with the window's icon, three buttons and the frame
    // beside it, as a window manager may draw them.
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE caption {};
    GetTextExtentPoint32W(dc, box.caption.c_str(), static_cast<int>(box.caption.size()), &caption);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    EXPECT_EQ(box.caption, L"Win32tests");
    EXPECT_GE(box.outer.right - box.outer.left,
        caption.cx + 4 * GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXFRAME));
    // Still centred on the screen, its text inside, its button at the bottom right.
    EXPECT_NEAR(box.outer.left + box.outer.right, GetSystemMetrics(SM_CXSCREEN), 2);
    ASSERT_EQ(box.buttonPlaces.size(), 1u);
    const RECT& button = box.buttonPlaces.front();
    EXPECT_LE(button.right, box.client.right);
    EXPECT_LE(box.client.right - button.right, 30 * Scale());
    EXPECT_GT(button.left, box.client.right / 2);
    EXPECT_LE(box.client.bottom - button.bottom, 30 * Scale());
    EXPECT_GE(box.textPlace.left, 0);
    EXPECT_LE(box.textPlace.right, box.client.right);
}

// The message box and the information dialog have their OK button at the same place: at the
// bottom right, as far from the right and bottom edges in both.
TEST_F(Win32Look, OkSitsAtTheBottomRightOfEveryBoxAlike)
{
    const BoxAnswerer answerer(form_, IDOK);
    comp::ShowMessage("17");
    Form1->BitBtnInformationClick(Form1);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    std::vector<std::pair<LONG, LONG>> margins;
    for (const BoxSeen& box : answerer.Seen()) {
        SCOPED_TRACE(&box == &answerer.Seen().front() ? "message box" : "information dialog");
        ASSERT_EQ(box.buttonPlaces.size(), 1u);
        const RECT& button = box.buttonPlaces.front();
        EXPECT_GT(button.left, box.client.right / 2) << "in the right half";
        EXPECT_GE(box.client.right - button.right, 0);
        EXPECT_LE(box.client.right - button.right, 30 * Scale());
        margins.emplace_back(box.client.right - button.right, box.client.bottom - button.bottom);
    }
    EXPECT_NEAR(margins[0].first, margins[1].first, 1) << "as far from the right edge";
    EXPECT_NEAR(margins[0].second, margins[1].second, 1) << "as far from the bottom edge";
}

// The program tells Windows that it scales itself on every monitor, so that Windows does not
// enlarge a picture of its window.
TEST(Win32Manifest, DeclaresPerMonitorDpiAwareness)
{
    const char* program = std::getenv("DEMO_PROGRAM_EXE");
    ASSERT_NE(program, nullptr) << "DEMO_PROGRAM_EXE names the built program";
    std::wstring path = Wide(comp::Text::FromUtf8Lossy(program));
    // A Unix path is on Wine's drive Z:.
    if (!path.empty() && path.front() == L'/') {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path = L"Z:" + path;
    }
    HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << "cannot open " << program;
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(resource, nullptr) << "no application manifest";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    const std::string manifest(data, SizeofResource(module, resource));
    FreeLibrary(module);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
}

} // namespace
