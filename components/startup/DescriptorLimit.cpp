#include "startup/DescriptorLimit.h"

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>

namespace comp::startup {

namespace {

// About a dozen for Qt on X11, and room to spare (docs/DESIGN.md, "Few descriptors").
constexpr rlim_t kDescriptorsNeeded = 32;
// Up to this many the soft limit is raised, and above it descriptors are taken to be free
// without looking at each (docs/DESIGN.md, "Few descriptors").
constexpr rlim_t kCountedUpTo = 1024;

} // namespace

std::optional<DescriptorShortage> RaiseDescriptorLimit() noexcept
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    if (const rlim_t wanted = std::min(limit.rlim_max, kCountedUpTo); limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kCountedUpTo)
        return std::nullopt;
    rlim_t free = 0;
    for (rlim_t descriptor = 0; descriptor < limit.rlim_cur; ++descriptor) {
        if (::fcntl(static_cast<int>(descriptor), F_GETFD) == -1)
            ++free;
    }
    if (free >= kDescriptorsNeeded)
        return std::nullopt;
    return DescriptorShortage { limit.rlim_cur, free };
}

std::string TooFewDescriptorsMessage(const DescriptorShortage& shortage)
{
    return "Zu wenige offene Dateien erlaubt (ulimit -n: " + std::to_string(shortage.Limit)
        + ", davon frei: " + std::to_string(shortage.Free)
        + ", nötig: " + std::to_string(kDescriptorsNeeded) + "), das Programm kann nicht starten.";
}

} // namespace comp::startup
