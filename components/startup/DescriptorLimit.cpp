#include "startup/DescriptorLimit.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>

namespace comp::startup {

namespace {

// What Qt holds on X11 is about a dozen: the display connection, six event descriptors, the
// session and accessibility buses, the icon cache; this leaves room for a desktop's input method
// and the files a plugin opens while it loads.
constexpr rlim_t kDescriptorsNeeded = 32;
// Up to this many the soft limit is raised, and above it descriptors are taken to be free
// without looking at each. Not beyond: select() takes no descriptor from 1024 on, and a child
// that closes every descriptor up to the limit would wait for a very high one.
constexpr rlim_t kCountedUpTo = 1024;

} // namespace

bool RaiseDescriptorLimit() noexcept
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (const rlim_t wanted = std::min(limit.rlim_max, kCountedUpTo); limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kCountedUpTo)
        return true;
    rlim_t free = 0;
    for (rlim_t descriptor = 0; descriptor < limit.rlim_cur; ++descriptor) {
        if (::fcntl(static_cast<int>(descriptor), F_GETFD) == -1)
            ++free;
    }
    return free >= kDescriptorsNeeded;
}

} // namespace comp::startup
