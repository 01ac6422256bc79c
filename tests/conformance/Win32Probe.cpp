// The conformance suite's probe on Win32, in-process under Wine: the native windows are found by
// their components' captions, buttons are clicked and the window closed by the messages a user's
// click sends, keys go to the focused control, and each box is answered by a key, its OK button
// or its close box.
#include "Probe.h"
#include "Win32TestSupport.h"
#include "WindowFacts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace conformance {
namespace {

using namespace wine_test;

std::string Utf8(const std::wstring& wide)
{
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
            static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

std::string Utf8Lines(const std::wstring& wide)
{
    std::string text = Utf8(wide);
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

int OpenBoxes()
{
    int open = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM count) noexcept {
            if (ClassName(window) == L"#32770" && IsWindowVisible(window))
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    return open;
}

void AnswerBox(HWND box, Answer answer)
{
    switch (answer) {
    case Answer::Enter:
    case Answer::Escape: {
        // To the control that has the box's keyboard focus, as the key goes.
        const WPARAM key = answer == Answer::Enter ? VK_RETURN : VK_ESCAPE;
        HWND focused = GetFocus();
        if (!focused || (focused != box && !IsChild(box, focused)))
            focused = box;
        PostMessageW(focused, WM_KEYDOWN, key, 1);
        PostMessageW(focused, WM_KEYUP, key, 0xC0000001);
        break;
    }
    case Answer::Ok:
        // What the button tells the box when it is clicked.
        for (HWND child : Children(box)) {
            if (ClassName(child) == L"button" && IsWindowVisible(child)) {
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                    reinterpret_cast<LPARAM>(child));
                return;
            }
        }
        break;
    case Answer::CloseBox:
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

class Win32Probe final : public Probe {
public:
    Win32Probe()
        : application_(std::make_unique<comp::TApplication>(
            comp::win32::CreateToolkit(comp::resources::MAINICON)))
    {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->Show();
        ProcessMessages();
        form_ = ThreadWindowCaptioned(Wide(comp::Text::FromUtf8(facts::kWindow.caption)));
        AnswerBoxes({ Answer::Ok }, {});
    }
    ~Win32Probe() override
    {
        answerer_.reset();
        application_.reset();
        Form1 = nullptr;
    }

    bool HasNative(const std::string& name) override { return Native(name) != nullptr; }
    std::string Caption(const std::string& name) override
    {
        const HWND native = Native(name);
        return native ? WithoutAcceleratorMark(Utf8(WindowText(native))) : std::string();
    }
    Place PlaceOf(const std::string& name) override
    {
        const HWND native = Native(name);
        if (!native)
            return {};
        RECT place;
        GetWindowRect(native, &place);
        MapWindowPoints(nullptr, form_, reinterpret_cast<POINT*>(&place), 2);
        return { place.left, place.top, place.right - place.left, place.bottom - place.top };
    }
    ShownFont FontOf(const std::string& name) override
    {
        const HWND native = Native(name);
        const auto font
            = native ? reinterpret_cast<HFONT>(SendMessageW(native, WM_GETFONT, 0, 0)) : nullptr;
        if (!font)
            return {};
        LOGFONTW logFont {};
        GetObjectW(font, sizeof logFont, &logFont);
        return { -logFont.lfHeight, logFont.lfWeight >= FW_BOLD, logFont.lfItalic != 0 };
    }
    std::string Focused() override
    {
        const HWND focused = GetFocus();
        for (const auto& component : Form1->Components()) {
            const auto* control = dynamic_cast<const comp::TControl*>(component.get());
            if (control && focused && Native(control->Name.ToUtf8()) == focused)
                return control->Name.ToUtf8();
        }
        return {};
    }
    // The key goes to the control with the focus, as the keyboard's does, and the window takes
    // it as a running program's message loop hands it on: through the dialog manager, which
    // gives Tab, Space and Alt with an underlined letter their meaning in the window.
    void Press(Key key) override
    {
        HWND target = GetFocus();
        if (!target)
            target = form_;
        const bool alt = key == Key::AltI || key == Key::AltS;
        const WPARAM code = key == Key::Tab ? VK_TAB
            : key == Key::Space             ? VK_SPACE
            : key == Key::AltI              ? 'I'
                                            : 'S';
        // Bit 29 of a key's message: Alt is held.
        const LPARAM down = alt ? (1 | (1 << 29)) : 1;
        const LPARAM up = down | (1 << 30) | (1u << 31);
        PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, code, down);
        PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, code, up);
        if (OpenBoxes() > 0)
            return; // the box's own loop takes it
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root == form_ && IsDialogMessageW(form_, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    void Click(const std::string& name) override
    {
        if (const HWND native = Native(name))
            SendMessageW(native, BM_CLICK, 0, 0);
        Settle();
    }
    void CloseWindow() override
    {
        if (IsWindow(form_))
            SendMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle();
    }

    void AnswerBoxes(std::vector<Answer> answers, std::function<void()> whileOpen) override
    {
        answerer_.reset();
        answerer_ = std::make_unique<BoxAnswerer>(form_, IDOK);
        mostOpen_ = 0;
        answerer_->WhileOpen = [this, whileOpen = std::move(whileOpen)] {
            mostOpen_ = std::max(mostOpen_, OpenBoxes());
            if (whileOpen)
                whileOpen();
        };
        answerer_->AnswerWith = [this, answers = std::move(answers)](HWND box) {
            AnswerBox(box, answers[(answerer_->Seen().size() - 1) % answers.size()]);
        };
    }
    std::vector<Box> Seen() override
    {
        for (int i = 0; i < 10; ++i) {
            ProcessMessages();
            Sleep(10);
        }
        std::vector<Box> boxes;
        for (const BoxSeen& seen : answerer_->Seen())
            boxes.push_back({ Utf8Lines(seen.caption), Utf8Lines(seen.text) });
        return boxes;
    }
    int MostOpenAtOnce() override { return mostOpen_; }

    bool WindowShown() override { return IsWindow(form_) && IsWindowVisible(form_); }
    bool Terminated() override { return Application->Terminated(); }

private:
    // Lets the window take what the input sent, unless a box is open: then the box's own loop
    // does, and the answerer must not read the same box again from inside it.
    static void Settle()
    {
        if (OpenBoxes() == 0)
            ProcessMessages();
    }

    HWND Native(const std::string& name) const
    {
        for (const auto& component : Form1->Components()) {
            const auto* control = dynamic_cast<const comp::TControl*>(component.get());
            if (control && control->Name.ToUtf8() == name)
                return IsWindow(form_) ? NativeOf(form_, *control) : nullptr;
        }
        return nullptr;
    }

    std::unique_ptr<comp::TApplication> application_;
    HWND form_ = nullptr;
    std::unique_ptr<BoxAnswerer> answerer_;
    int mostOpen_ = 0;
};

} // namespace

std::unique_ptr<Probe> StartProgram()
{
    return std::make_unique<Win32Probe>();
}

Abilities ToolkitAbilities()
{
    return { .keyboard = true, .answers = true };
}

} // namespace conformance
