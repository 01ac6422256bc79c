// The process's standard descriptors on Linux, from its first instruction to the end of the
// platform's start.
#pragma once

#include <string_view>

namespace comp::startup {

// Opens /dev/null on whichever of the descriptors 0, 1 and 2 is closed. A program started with
// stderr closed would otherwise get its X connection as descriptor 2, and the first warning
// would be written into the X protocol stream. Runs by itself before main(); calling it again
// is harmless.
void OpenClosedStandardStreams() noexcept;

// While it lives, whatever is written to descriptor 2 goes to /dev/null. The platform's start
// is the one time this is wanted: Qt and the libraries it loads (Xlib, libwayland) try one
// display connection after the other and report every failed try on stderr, even when a later
// try succeeds. Either a platform starts, and those reports are about a fallback that worked,
// or none does, and the program says so in a line of its own.
class StderrMuted {
public:
    StderrMuted() noexcept;
    ~StderrMuted();
    StderrMuted(const StderrMuted&) = delete;
    StderrMuted& operator=(const StderrMuted&) = delete;

    // Writes `text` to the real stderr, muted or not; for the message handler, which Qt calls as a
    // plain function.
    static void WriteToRealStderr(std::string_view text) noexcept;
};

} // namespace comp::startup
