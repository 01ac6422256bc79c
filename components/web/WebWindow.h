// A form's window in the page: a frame drawn by the page with one element for each control.
#pragma once

#include "Backend.h"
#include "Components.h"

#include <vector>

namespace comp::backend {

class Window {
public:
    explicit Window(TForm& form);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    void Show();
    // Takes the window off the page and tells the form, as its close box does.
    void Close();
    // Input the page reported: a click on control number `control`, or on the close box (-1).
    void Deliver(int control);

    // How the page names this window in the input it reports.
    int Handle() const;

private:
    void CreateChildren(const TWinControl& parent, int parentIndex);

    TForm& form_;
    std::vector<TControl*> controls_; // in the order the page numbers them
    bool open_ = false;
};

} // namespace comp::backend
