#include "Title.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace comp {

Text DefaultTitle(const std::filesystem::path& executable)
{
    // As UTF-8 on every system; string() would give Windows' ANSI code page there.
    const std::u8string utf8 = executable.filename().u8string();
    std::string name(utf8.begin(), utf8.end());
    name.resize(std::min(name.find('.'), name.size()));
    std::string bytes = Text::FromUtf8Lossy(name).Bytes();
    if (!bytes.empty())
        std::transform(bytes.begin() + 1, bytes.end(), bytes.begin() + 1, LowerCaseCp1252);
    return Text::FromBytes(std::move(bytes));
}

#ifdef _WIN32
std::filesystem::path ExecutablePath()
{
    // The buffer grows until the name fits: a longer one comes back cut to the buffer's size.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            // The path keeps the UTF-16 name; u8string() gives it as UTF-8.
            return std::filesystem::path(std::move(name));
        }
        name.resize(name.size() * 2);
    }
}
#else
std::filesystem::path ExecutablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path {} : path;
}
#endif

} // namespace comp
