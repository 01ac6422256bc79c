// The application's boxes as a toolkit shows them.
#pragma once

#include "core/BoxDescription.h"

namespace comp {

// Shows the application's boxes, as the application describes them (core/BoxDescription.h).
// The toolkit supplies the real one; tests install their own.
class MessagePresenter {
public:
    MessagePresenter() = default;
    MessagePresenter(const MessagePresenter&) = delete;
    MessagePresenter& operator=(const MessagePresenter&) = delete;
    virtual ~MessagePresenter() = default;

    // A modal box as described; returns the result of the button chosen once it is closed.
    virtual TModalResult Show(const BoxDescription& box) = 0;
};

} // namespace comp
