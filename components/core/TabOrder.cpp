/*
 * Flattens a control tree into focus order, depth first, sorting each parent's children on their
 * own.
 */
#include "core/TabOrder.h"

#include <algorithm>

namespace comp {

namespace {

void Collect(const TWinControl& parent, std::vector<TWinControl*>& sequence)
{
    std::vector<std::pair<Integer, TWinControl*>> children;
    for (TControl* control : parent.Controls()) {
        if (auto* child = dynamic_cast<TWinControl*>(control)) {
            // Counts windowed children only, so a label takes up no position; a third one without
            // a TabOrder sorts as 2.
            const auto position = static_cast<Integer>(children.size());
            children.emplace_back(child->TabOrder >= 0 ? child->TabOrder : position, child);
        }
    }
    std::stable_sort(children.begin(), children.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, child] : children) {
        if (child->TabStop)
            sequence.push_back(child);
        // Runs even without a TabStop, so a panel that takes no focus still contributes its
        // contents.
        Collect(*child, sequence);
    }
}

} // namespace

std::vector<TWinControl*> TabSequence(const TWinControl& root)
{
    std::vector<TWinControl*> sequence;
    Collect(root, sequence);
    return sequence;
}

} // namespace comp
