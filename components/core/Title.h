// The application's default title, derived from the executable's file name.
#pragma once

#include "core/Text.h"

#include <filesystem>

namespace comp {

// The file name without its directory, cut at the first '.', with the first character as it
// is and every later letter in lower case: "/opt/DEMOPROGRAMM.EXE" gives "Demoprogramm".
Text DefaultTitle(const std::filesystem::path& executable);

} // namespace comp
