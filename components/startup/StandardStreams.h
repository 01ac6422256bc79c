// The process's standard descriptors on Linux, from its first instruction to the end of the
// platform's start.
#pragma once

#include <string_view>

namespace comp::startup {

// Opens /dev/null on whichever of the descriptors 0, 1 and 2 is closed, so that the X connection
// cannot become one of them (docs/DESIGN.md, "The start on Linux"). Runs by itself before main();
// calling it again is harmless.
void OpenClosedStandardStreams() noexcept;

// While it lives, whatever is written to descriptor 2 goes to /dev/null; for the platform's start,
// whose failed tries are reported there even when a later one works (docs/DESIGN.md, "The start
// on Linux").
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
