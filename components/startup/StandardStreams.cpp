#include "startup/StandardStreams.h"

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace comp::startup {

namespace {

// The real stderr while it is muted, else -1. Qt's message handler is a plain function with no
// context of its own, so this is the one way for it to reach the real stderr; it is set and
// cleared by the one StderrMuted there is, around the platform's start.
constinit std::atomic<int> realStderr { -1 };

[[gnu::constructor]] void OpenClosedStandardStreamsAtEntry() noexcept
{
    OpenClosedStandardStreams();
}

} // namespace

void OpenClosedStandardStreams() noexcept
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1)
            continue;
        // The lowest free number is the closed one: those below it are open.
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != -1 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

StderrMuted::StderrMuted() noexcept
{
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved != -1 && null != -1 && ::dup2(null, STDERR_FILENO) != -1)
        realStderr = saved;
    else if (saved != -1)
        ::close(saved);
    if (null != -1)
        ::close(null);
}

StderrMuted::~StderrMuted()
{
    const int saved = realStderr.exchange(-1);
    if (saved == -1)
        return;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

void StderrMuted::WriteToRealStderr(std::string_view text) noexcept
{
    const int saved = realStderr.load();
    const int descriptor = saved == -1 ? STDERR_FILENO : saved;
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace comp::startup
