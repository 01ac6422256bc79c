// The application's modal boxes, drawn by MessageBoxW: centred on the screen, the active form
// disabled while one is open, Ctrl+C copying caption, text and buttons.
#include "BoxText.h"
#include "Dialogs.h"
#include "Win32Window.h"

#include <array>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

namespace comp::win32 {

namespace {

UINT IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return MB_ICONWARNING;
    case TMsgDlgType::mtError:
        return MB_ICONERROR;
    case TMsgDlgType::mtInformation:
        return MB_ICONINFORMATION;
    case TMsgDlgType::mtConfirmation:
        return MB_ICONQUESTION;
    case TMsgDlgType::mtCustom:
        break;
    }
    return 0;
}

struct ButtonChoice {
    TMsgDlgButtons buttons;
    UINT flag;
};

// The sets of buttons MessageBoxW knows, smallest first.
constexpr std::array<ButtonChoice, 4> kButtonChoices { {
    { { TMsgDlgBtn::mbOK }, MB_OK },
    { { TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel }, MB_OKCANCEL },
    { { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo }, MB_YESNO },
    { { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel }, MB_YESNOCANCEL },
} };

// The smallest set that holds every requested button; one "OK" where none does.
UINT ButtonsOf(TMsgDlgButtons requested)
{
    for (const ButtonChoice& choice : kButtonChoices) {
        bool holdsAll = true;
        for (const auto button :
            { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel })
            holdsAll = holdsAll && (!requested.Contains(button) || choice.buttons.Contains(button));
        if (holdsAll)
            return choice.flag;
    }
    return MB_OK;
}

TModalResult ResultOf(int answer)
{
    switch (answer) {
    case IDOK:
        return TModalResult::mrOk;
    case IDYES:
        return TModalResult::mrYes;
    case IDNO:
        return TModalResult::mrNo;
    default:
        return TModalResult::mrCancel;
    }
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What Ctrl+C in a box puts on the clipboard: its caption, text and buttons between rules.
std::wstring BoxContents(HWND box)
{
    std::wstring text;
    std::vector<std::u16string> buttons;
    const auto utf16
        = [](const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); };
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] {};
        GetClassNameW(child, className, static_cast<int>(std::size(className)));
        if (!IsWindowVisible(child))
            continue;
        if (lstrcmpiW(className, L"Button") == 0) {
            buttons.push_back(utf16(WindowText(child)));
        } else if (lstrcmpiW(className, L"Static") == 0
            && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            text += WindowText(child);
        }
    }
    const std::u16string copied
        = BoxClipboardText(utf16(WindowText(box)), utf16(text), buttons, BoxTextStyle::Windows);
    return std::wstring(copied.begin(), copied.end());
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

// While it exists, Ctrl+C in a box of this thread copies the box as Windows' own boxes do;
// Wine's boxes do not, and where the system copies too, the two copies are the same. The
// message filter sees the keys of the box's modal loop.
class CopyOnCtrlC {
public:
    CopyOnCtrlC()
        : hook_(SetWindowsHookExW(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId()))
    {
    }
    CopyOnCtrlC(const CopyOnCtrlC&) = delete;
    CopyOnCtrlC& operator=(const CopyOnCtrlC&) = delete;
    ~CopyOnCtrlC()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
    }

private:
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) noexcept
    {
        const auto& message = *reinterpret_cast<const MSG*>(lParam);
        if (code == MSGF_DIALOGBOX && message.message == WM_KEYDOWN && message.wParam == 'C'
            && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            HWND box = GetAncestor(message.hwnd, GA_ROOT);
            try {
                CopyToClipboard(box, BoxContents(box));
            } catch (const std::exception&) {
                // Nothing copied: the box itself goes on.
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

// Shows a box owned by the active form, if one of the program's forms is active.
int Box(const Text& caption, const Text& text, UINT type)
{
    HWND active = GetActiveWindow();
    HWND owner = active && IsForm(active) ? active : nullptr;
    const CopyOnCtrlC copying;
    return MessageBoxW(owner, ToWide(text).c_str(), ToWide(caption).c_str(), type | MB_TASKMODAL);
}

class Win32Presenter final : public MessagePresenter {
public:
    void ShowMessage(const Text& caption, const Text& text) override { Box(caption, text, MB_OK); }

    TModalResult MessageDlg(
        const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        return ResultOf(Box(caption, text, ButtonsOf(buttons) | IconOf(type)));
    }

    void ShowError(const Text& caption, const Text& message) override
    {
        Box(caption, message, MB_OK | MB_ICONERROR);
    }
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<Win32Presenter>();
}

} // namespace comp::win32
