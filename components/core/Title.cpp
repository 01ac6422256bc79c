#include "Title.h"

#include <algorithm>
#include <system_error>

namespace comp {

Text DefaultTitle(const std::filesystem::path& executable)
{
    std::string name = executable.filename().string();
    name.resize(std::min(name.find('.'), name.size()));
    std::string bytes = Text::FromUtf8Lossy(name).Bytes();
    if (!bytes.empty())
        std::transform(bytes.begin() + 1, bytes.end(), bytes.begin() + 1, LowerCaseCp1252);
    return Text::FromBytes(std::move(bytes));
}

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path {} : path;
}

} // namespace comp
