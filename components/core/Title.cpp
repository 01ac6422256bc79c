#include "core/Title.h"

#include <algorithm>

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

} // namespace comp
