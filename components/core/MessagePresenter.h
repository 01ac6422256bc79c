// The application's boxes as a toolkit shows them, and the values they take and give.
#pragma once

#include "core/Components.h"
#include "core/Text.h"

#include <cstdint>

namespace comp {

enum class TMsgDlgType : std::uint8_t {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
enum class TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
enum class TModalResult : std::uint8_t { mrNone, mrOk, mrCancel, mrYes, mrNo };

// Shows the application's boxes. The toolkit supplies the real one; tests install their own.
class MessagePresenter {
public:
    MessagePresenter() = default;
    MessagePresenter(const MessagePresenter&) = delete;
    MessagePresenter& operator=(const MessagePresenter&) = delete;
    virtual ~MessagePresenter() = default;

    // A modal box with the text, no icon and one "OK"; returns once it is closed.
    virtual void ShowMessage(const Text& caption, const Text& text) = 0;
    // A modal dialog with the type's icon and the buttons in `buttons`; returns the one chosen.
    virtual TModalResult MessageDlg(
        const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons)
        = 0;
    // The box for an error that left an event handler: error icon, one "OK".
    virtual void ShowError(const Text& caption, const Text& message) = 0;
};

} // namespace comp
