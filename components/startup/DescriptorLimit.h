// The number of descriptors the process may hold open, on Linux.
#pragma once

#include <optional>
#include <string>

namespace comp::startup {

// Too few descriptors free: the limit on open descriptors, as raised, and how many of them were
// free.
struct DescriptorShortage {
    unsigned long long Limit = 0;
    unsigned long long Free = 0;
};

// Raises the soft limit on open descriptors to the hard one, but to no more than 1024 (a higher
// soft limit stays as it is), and tells whether enough of them are then free for Qt to start and
// run (docs/DESIGN.md, "Few descriptors"): nothing where they are, the shortage where they are
// not. Call it before Qt starts.
std::optional<DescriptorShortage> RaiseDescriptorLimit() noexcept;

// The program's one text for a shortage, naming the limit that `ulimit -n` sets and shows.
std::string TooFewDescriptorsMessage(const DescriptorShortage& shortage);

} // namespace comp::startup
