// Windows keeps keys typed ahead in the thread's queue and gives them to whichever window has the
// focus when they are read. Under Wine the X server decides first: a key reaches the program
// only while one of its X windows has the X input focus. When a box goes, Wine hands the X focus
// to no window of the program: the window manager takes it and gives it to the box's owner later
// (13 to 75 ms after, through WM_TAKE_FOCUS), and a key typed in between goes to the window
// manager's windows and is lost. A window that Wine does not hand to the window manager (a popup
// without caption or frame, shown without activation) takes the X focus from Wine directly when
// it gets the focus; it holds it while the box goes (docs/DESIGN.md, "The Win32 part").
#include "win32/Win32KeyboardKeeper.h"

namespace comp::win32 {

namespace {

constexpr wchar_t KeeperClass[] = L"TKeyboardKeeper";
// The owner's property that names its keeper.
constexpr wchar_t KeeperProperty[] = L"TKeyboardKeeper";
constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT kCheckInterval = 50;
// How long the keyboard must have been quiet before the keeper hands the X focus back to the
// window manager, which then gives it to the owner: the next key then comes after that hand-over.
constexpr DWORD kQuietTime = 300;

// Wine's ntdll names its version; Windows' has no such export.
bool RunsUnderWine()
{
    static const bool underWine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version");
    }();
    return underWine;
}

DWORD QuietFor()
{
    LASTINPUTINFO last { sizeof last, 0 };
    if (!GetLastInputInfo(&last))
        return kQuietTime;
    return GetTickCount() - last.dwTime;
}

LRESULT CALLBACK KeeperProcedure(HWND keeper, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kCheckTimer) {
            // Held until the owner is the active window again (no box of its own is open) and
            // the keyboard is quiet.
            HWND owner = GetWindow(keeper, GW_OWNER);
            if (!owner || (GetActiveWindow() == owner && QuietFor() >= kQuietTime))
                DestroyWindow(keeper);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (HWND owner = GetWindow(keeper, GW_OWNER))
            RemovePropW(owner, KeeperProperty);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(keeper, message, wParam, lParam);
}

bool RegisterKeeperClass()
{
    static const bool registered = [] {
        WNDCLASSEXW keeper {};
        keeper.cbSize = sizeof keeper;
        keeper.lpfnWndProc = KeeperProcedure;
        keeper.hInstance = GetModuleHandleW(nullptr);
        keeper.lpszClassName = KeeperClass;
        return RegisterClassExW(&keeper) != 0;
    }();
    return registered;
}

// A pixel at the owner's client origin with an empty region: nothing of it shows. Wine maps no
// window that lies wholly outside the screen, and an unmapped window cannot take the X focus.
HWND MakeKeeper(HWND owner)
{
    if (!RegisterKeeperClass())
        return nullptr;
    POINT origin {};
    ClientToScreen(owner, &origin);
    HWND keeper = CreateWindowExW(WS_EX_TOOLWINDOW, KeeperClass, L"", WS_POPUP, origin.x, origin.y,
        1, 1, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!keeper)
        return nullptr;
    HRGN nothing = CreateRectRgn(0, 0, 0, 0);
    if (!nothing || !SetWindowRgn(keeper, nothing, FALSE)) {
        if (nothing)
            DeleteObject(nothing);
        DestroyWindow(keeper);
        return nullptr;
    }
    // Shown without activation, so that Wine leaves it to no window manager.
    SetWindowPos(
        keeper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (!SetPropW(owner, KeeperProperty, keeper)
        || !SetTimer(keeper, kCheckTimer, kCheckInterval, nullptr)) {
        DestroyWindow(keeper);
        return nullptr;
    }
    return keeper;
}

HWND KeeperOf(HWND owner)
{
    return static_cast<HWND>(GetPropW(owner, KeeperProperty));
}

} // namespace

void HoldKeyboard(HWND box)
{
    HWND owner = GetWindow(box, GW_OWNER);
    if (!owner || !RunsUnderWine() || GetActiveWindow() != box)
        return;
    HWND keeper = KeeperOf(owner);
    if (!keeper)
        keeper = MakeKeeper(owner);
    // Wine gives the X focus to a window it leaves to no window manager as soon as the window
    // gets the focus; the box's X window is unmapped afterwards.
    if (keeper)
        SetFocus(keeper);
}

void HandKeyboardBack(HWND box)
{
    HWND owner = GetWindow(box, GW_OWNER);
    if (!owner)
        return;
    HWND keeper = KeeperOf(owner);
    // The box was not the active window when it hid, so it activated nobody; the owner is made
    // active as the box would have made it.
    if (keeper && GetActiveWindow() == keeper)
        SetForegroundWindow(owner);
}

} // namespace comp::win32
