#include "startup/SessionBus.h"
#include "x11/XcbReply.h"

#include <xcb/xcb.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace comp::startup {

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The machine's id, from where libdbus reads it.
std::optional<std::string> MachineId()
{
    for (const char* file : { "/var/lib/dbus/machine-id", "/etc/machine-id" }) {
        std::ifstream in(file);
        std::string id;
        if (in >> id && !id.empty())
            return id;
    }
    return std::nullopt;
}

std::optional<std::string> UserName()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16'384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return std::string(found->pw_name);
}

// Whether libdbus could run dbus-launch: it tries the one in its own folder, then PATH.
bool DbusLaunchInstalled()
{
    std::vector<std::string> folders { "/usr/bin" };
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto end = rest.find(':');
        const auto folder = rest.substr(0, end);
        folders.emplace_back(folder.empty() ? "." : folder);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
    }
    return std::any_of(folders.begin(), folders.end(), [](const std::string& folder) {
        return access((folder + "/dbus-launch").c_str(), X_OK) == 0;
    });
}

// Whether some client owns the selection `name` on the display in DISPLAY; true where that
// cannot be told, so that nothing is declined on a guess.
bool SelectionOwned(const std::string& name)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return true;
    // A name never interned on this display has never been a selection of anyone.
    const auto atom = x11::Owned(xcb_intern_atom_reply(connection.get(),
        xcb_intern_atom(connection.get(), 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom)
        return true;
    if (atom->atom == XCB_ATOM_NONE)
        return false;
    const auto owner = x11::Owned(xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr));
    return !owner || owner->owner != XCB_WINDOW_NONE;
}

// Whether libdbus would find a session bus without starting one.
bool BusKnown()
{
    if (IsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without an X display libdbus does not autolaunch: there is nothing to decline.
    if (!IsSet("DISPLAY"))
        return true;
    // The bus a user's service manager runs.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))
            return true;
    }
    // Only dbus-launch finds a bus on the display, and only it starts one; where it is missing,
    // autolaunching is a fork for nothing, and no X connection is needed to tell.
    if (!DbusLaunchInstalled())
        return false;
    // libdbus autolaunches nothing without the machine's id; dbus-launch registers the bus it
    // started on the display under the user's name and that id.
    const auto machine = MachineId();
    const auto user = UserName();
    if (!machine || !user)
        return true;
    return SelectionOwned("_DBUS_SESSION_BUS_SELECTION_" + *user + "_" + *machine);
}

} // namespace

void DeclineBusAutolaunch()
{
    if (!BusKnown())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace comp::startup
