// The application's modal boxes, drawn by MessageBoxW from their description: centred on the
// screen, the active form disabled while one is open, Ctrl+C copying what the description says.
#include "core/BoxDescription.h"
#include "core/MessagePresenter.h"
#include "win32/Win32KeyboardKeeper.h"
#include "win32/Win32Window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace comp::win32 {

namespace {

UINT IconOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return MB_ICONWARNING;
    case BoxIcon::Error:
        return MB_ICONERROR;
    case BoxIcon::Information:
        return MB_ICONINFORMATION;
    case BoxIcon::Question:
        return MB_ICONQUESTION;
    case BoxIcon::None:
        break;
    }
    return 0;
}

struct ButtonChoice {
    // In the order MessageBoxW shows them.
    std::span<const TMsgDlgBtn> buttons;
    UINT flag;

    bool Holds(TMsgDlgBtn kind) const
    {
        return std::find(buttons.begin(), buttons.end(), kind) != buttons.end();
    }
};

constexpr TMsgDlgBtn kOk[] { TMsgDlgBtn::mbOK };
constexpr TMsgDlgBtn kOkCancel[] { TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel };
constexpr TMsgDlgBtn kYesNo[] { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo };
constexpr TMsgDlgBtn kYesNoCancel[] { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel };

// The sets of buttons MessageBoxW knows, smallest first.
constexpr std::array<ButtonChoice, 4> kButtonChoices { {
    { kOk, MB_OK },
    { kOkCancel, MB_OKCANCEL },
    { kYesNo, MB_YESNO },
    { kYesNoCancel, MB_YESNOCANCEL },
} };

// The smallest set that holds every described button; one "OK" where none does
// (docs/DESIGN.md, "The boxes").
const ButtonChoice& ChoiceOf(const std::vector<BoxButton>& described)
{
    for (const ButtonChoice& choice : kButtonChoices) {
        const bool holdsAll = std::all_of(described.begin(), described.end(),
            [&](const BoxButton& button) { return choice.Holds(button.kind); });
        if (holdsAll)
            return choice;
    }
    return kButtonChoices.front();
}

// The set's flag with the described default button's.
UINT ButtonsOf(const BoxDescription& box)
{
    const ButtonChoice& choice = ChoiceOf(box.buttons);
    constexpr std::array<UINT, 3> kDefaults { MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3 };
    UINT flags = choice.flag;
    if (box.defaultButton < box.buttons.size()) {
        const auto at = std::find(
            choice.buttons.begin(), choice.buttons.end(), box.buttons[box.defaultButton].kind);
        if (at != choice.buttons.end())
            flags |= kDefaults.at(static_cast<std::size_t>(at - choice.buttons.begin()));
    }
    return flags;
}

TModalResult ResultOf(int answer, const BoxDescription& box)
{
    switch (answer) {
    case IDOK:
        return TModalResult::mrOk;
    case IDYES:
        return TModalResult::mrYes;
    case IDNO:
        return TModalResult::mrNo;
    default:
        return box.closedResult;
    }
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CopyToClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), size);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

// A hook of this thread's, for as long as it exists.
class ThreadHook {
public:
    ThreadHook(int type, HOOKPROC procedure)
        : hook_(SetWindowsHookExW(type, procedure, nullptr, GetCurrentThreadId()))
    {
    }
    ThreadHook(const ThreadHook&) = delete;
    ThreadHook& operator=(const ThreadHook&) = delete;
    ~ThreadHook()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
    }

private:
    HHOOK hook_;
};

// One of the program's boxes while its window exists: what its own procedure and Ctrl+C need.
struct OpenBox {
    BoxButtonRow buttonRow;
    // What Ctrl+C copies from it.
    std::wstring copyText;
    WNDPROC baseProcedure = nullptr;
};

// The box's property that names its OpenBox.
constexpr wchar_t OpenBoxProperty[] = L"TOpenBox";

// Ctrl+C in a box copies the box's description, also under Wine (docs/DESIGN.md, "The Win32
// part").
LRESULT CALLBACK CopyOnCtrlC(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto& message = *reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message.message == WM_KEYDOWN && message.wParam == 'C'
        && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        HWND box = GetAncestor(message.hwnd, GA_ROOT);
        if (const auto* open = static_cast<const OpenBox*>(GetPropW(box, OpenBoxProperty)))
            CopyToClipboard(box, open->copyText);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsButton(HWND window)
{
    wchar_t className[16] {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return lstrcmpiW(className, L"Button") == 0;
}

// The outer width a box needs for its caption, measured in the system's caption font.
int WidthForCaption(HWND box)
{
    const std::wstring caption = WindowText(box);
    const int dpi = static_cast<int>(DpiOf(box));
    const int systemDpi = static_cast<int>(DpiOf(nullptr));
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return 0;
    // The metrics are the system's; the box's monitor may have another resolution.
    metrics.lfCaptionFont.lfHeight = MulDiv(metrics.lfCaptionFont.lfHeight, dpi, systemDpi);
    const FontPtr font(CreateFontIndirectW(&metrics.lfCaptionFont));
    HDC dc = GetDC(box);
    const HGDIOBJ oldFont = SelectObject(dc, font.get());
    SIZE extent {};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
    const int button = MulDiv(GetSystemMetrics(SM_CXSIZE), dpi, systemDpi);
    const int edge = MulDiv(
        GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER), dpi, systemDpi);
    return BoxWidthForCaption({ .captionAdvance = extent.cx, .button = button, .edge = edge });
}

// Widens a box that is narrower than its caption needs, about the same centre. MessageBoxW
// sizes a box to its text and buttons only.
void WidenForCaption(HWND box)
{
    RECT outer;
    GetWindowRect(box, &outer);
    const int width = outer.right - outer.left;
    const int needed = WidthForCaption(box);
    if (needed <= width)
        return;
    const int shift = (needed - width) / 2;
    SetWindowPos(box, nullptr, outer.left - shift, outer.top, needed, outer.bottom - outer.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

// The row of buttons where the description puts it: at the bottom right, where Wine would centre
// it, or centred (docs/DESIGN.md, "The Win32 part").
void PlaceButtons(HWND box, BoxButtonRow row)
{
    RECT client;
    GetClientRect(box, &client);
    RECT buttons { client.right, 0, 0, 0 };
    std::vector<std::pair<HWND, RECT>> placed;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsButton(child))
            continue;
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        placed.emplace_back(child, place);
        // The box is not shown yet: a button it shows has WS_VISIBLE, not IsWindowVisible().
        if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) {
            buttons.left = std::min(buttons.left, place.left);
            buttons.right = std::max(buttons.right, place.right);
            buttons.bottom = std::max(buttons.bottom, place.bottom);
        }
    }
    if (buttons.right <= buttons.left)
        return;
    const int margin = std::max<int>(client.bottom - buttons.bottom, 0);
    const int buttonShift = row == BoxButtonRow::BottomCentre
        ? (client.right - (buttons.right - buttons.left)) / 2 - buttons.left
        : client.right - margin - buttons.right;
    for (const auto& [button, place] : placed) {
        SetWindowPos(button, nullptr, place.left + buttonShift, place.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Whether `window` is a dialog of the system's class, as MessageBoxW makes its box.
bool IsBoxWindow(HWND window)
{
    wchar_t className[16] {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return std::wstring_view(className) == L"#32770";
}

// Whether `message` answers a box: a click of one of its buttons, or Enter, Escape or the close
// button, which the box's loop turns into one. The box hides on it.
bool AnswersBox(UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= IDOK
        && LOWORD(wParam) <= IDNO;
}

// The box's procedure in front of the system's: its layout once the system has laid it out,
// before it shows, and the keyboard held around the message that answers it, so that keys typed
// as the box goes reach its owner. Only the box's own messages come here; a hook that saw every
// message of the thread cost about 10 ms a box under Wine (bench/README.md).
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto* open = static_cast<const OpenBox*>(GetPropW(box, OpenBoxProperty));
    if (!open)
        return DefDlgProcW(box, message, wParam, lParam);
    const WNDPROC base = open->baseProcedure;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
        RemovePropW(box, OpenBoxProperty);
        return CallWindowProcW(base, box, message, wParam, lParam);
    }
    const bool answers = AnswersBox(message, wParam);
    if (answers)
        HoldKeyboard(box);
    const LRESULT result = CallWindowProcW(base, box, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        try {
            WidenForCaption(box);
            PlaceButtons(box, open->buttonRow);
        } catch (const std::exception&) {
            // The box keeps the system's size and layout.
        }
    }
    if (answers)
        HandKeyboardBack(box);
    return result;
}

// Puts BoxProcedure in front of `box`'s own; where it cannot, the box stays the system's.
void Subclass(HWND box, OpenBox& open)
{
    if (!SetPropW(box, OpenBoxProperty, &open))
        return;
    open.baseProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProcedure)));
    if (!open.baseProcedure)
        RemovePropW(box, OpenBoxProperty);
}

// Waits, from just before MessageBoxW is called, for the box's window to be created, and gives it
// BoxProcedure: a hook of the thread's on window creation (and activation and focus), removed as
// soon as the box has it. The first dialog created after the hook is set is the box: MessageBoxW
// creates no other window first.
class BoxCatcher {
public:
    explicit BoxCatcher(OpenBox& box)
        : box_(box)
        , previous_(std::exchange(waiting, this))
        , hook_(SetWindowsHookExW(WH_CBT, Catch, nullptr, GetCurrentThreadId()))
    {
    }
    BoxCatcher(const BoxCatcher&) = delete;
    BoxCatcher& operator=(const BoxCatcher&) = delete;
    ~BoxCatcher()
    {
        Unhook();
        waiting = previous_;
    }

private:
    void Unhook()
    {
        if (hook_)
            UnhookWindowsHookEx(std::exchange(hook_, nullptr));
    }

    // A hook procedure is told nothing of whom it serves: the catcher of the box opened last,
    // which is the one whose window is created next. Should a box be opened before an earlier
    // one's window exists, the newer catcher takes the first dialog, the earlier one the next.
    static LRESULT CALLBACK Catch(int code, WPARAM wParam, LPARAM lParam) noexcept
    {
        const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
        BoxCatcher* catcher = waiting;
        while (catcher && !catcher->hook_)
            catcher = catcher->previous_;
        const auto window = reinterpret_cast<HWND>(wParam);
        // A window another catcher has just taken is not taken twice.
        if (code == HCBT_CREATEWND && result == 0 && catcher && IsBoxWindow(window)
            && !GetPropW(window, OpenBoxProperty)) {
            Subclass(window, catcher->box_);
            catcher->Unhook();
        }
        return result;
    }

    static thread_local BoxCatcher* waiting;

    OpenBox& box_;
    BoxCatcher* previous_;
    HHOOK hook_;
};

thread_local BoxCatcher* BoxCatcher::waiting = nullptr;

// Shows a box owned by the active form, if one of the program's forms is active.
TModalResult ShowBox(const BoxDescription& box)
{
    HWND active = GetActiveWindow();
    HWND owner = active && IsForm(active) ? active : nullptr;
    const std::u16string copyText = box.CopyText(BoxTextStyle::Windows);
    OpenBox open { .buttonRow = box.buttonRow,
        .copyText = std::wstring(copyText.begin(), copyText.end()) };
    const ThreadHook copying(WH_MSGFILTER, CopyOnCtrlC);
    const BoxCatcher catcher(open);
    return ResultOf(MessageBoxW(owner, ToWide(box.text).c_str(), ToWide(box.caption).c_str(),
                        ButtonsOf(box) | IconOf(box.icon) | MB_TASKMODAL),
        box);
}

class Win32Presenter final : public MessagePresenter {
public:
    TModalResult Show(const BoxDescription& box) override { return ShowBox(box); }
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<Win32Presenter>();
}

} // namespace comp::win32
