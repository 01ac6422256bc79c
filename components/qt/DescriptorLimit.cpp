#include "DescriptorLimit.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace comp::qt {

namespace {

// What Qt holds on X11 is about a dozen: the display connection, six event descriptors, the
// session and accessibility buses, the icon cache; this leaves room for a desktop's input method
// and the files a plugin opens while it loads.
constexpr rlim_t kDescriptorsNeeded = 32;
// Above this many, descriptors are taken to be free without looking at each.
constexpr rlim_t kCountedUpTo = 1024;

} // namespace

bool RaiseDescriptorLimit() noexcept
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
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

} // namespace comp::qt
