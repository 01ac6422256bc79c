// A form's window in the page: a frame drawn by the page with one element for each control.
#pragma once

#include "core/Components.h"
#include "core/MessagePresenter.h"
#include "core/Toolkit.h"
#include "web/WebProtocol.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace comp::web {

class Window final : public NativeWindow {
public:
    Window(const TForm& form, FormEvents& events);
    ~Window() override;

    void AddPanel(const TPanel& panel, const ControlPlacement& placement) override;
    void AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement) override;
    void AddLabel(const TLabel& label, const ControlPlacement& placement) override;
    void AddButton(TButton& button, const ControlPlacement& placement) override;
    void AddBitBtn(TBitBtn& button, const ControlPlacement& placement) override;
    void Finish(std::span<TWinControl* const> tabSequence) override;
    void Show() override;
    void Close() override;

    // Input the page reported: a click on control number `control`, or on the close box (-1).
    void Deliver(int control);

private:
    int Handle() const;
    void Add(ControlKind kind, const TControl& control, TButton* button,
        const ControlPlacement& placement, const std::string& glyph = {});

    FormEvents& events_;
    // The page numbers the controls in the order they were added.
    std::map<const TControl*, int> indices_;
    std::vector<TButton*> buttons_;
    bool open_ = false;
};

std::unique_ptr<MessagePresenter> CreatePresenter();

// Hands a window's input to its window, whose form events decide whether it may start a handler
// or close the window; a box's answer is no window's and goes nowhere.
void DeliverToWindow(const PageInput& input);

} // namespace comp::web
