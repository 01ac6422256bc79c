// The number of descriptors the process may hold open, on Linux.
#pragma once

namespace comp::startup {

// Raises the soft limit on open descriptors to the hard one, but to no more than 1024 (a higher
// soft limit stays as it is), and tells whether enough of them are then free for Qt to start and
// run (docs/DESIGN.md, "Few descriptors"). Call it before Qt starts.
bool RaiseDescriptorLimit() noexcept;

} // namespace comp::startup
