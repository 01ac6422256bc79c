// Message boxes: the plain box of ShowMessage and the typed message dialog.
#pragma once

#include "Components.h"
#include "Text.h"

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

// Shows `text` in a modal box captioned with the application's title.
void ShowMessage(const Text& text);
// Shows the typed dialog; a help context is accepted for completeness and has no help behind it.
TModalResult MessageDlg(
    const Text& text, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext);

// The German caption of a dialog type; a custom dialog has the application's title.
Text DialogCaption(TMsgDlgType type);
Text ButtonCaption(TMsgDlgBtn button);
TModalResult ButtonResult(TMsgDlgBtn button);

} // namespace comp
