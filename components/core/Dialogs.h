// Message boxes: the plain box of ShowMessage and the typed message dialog.
#pragma once

#include "core/MessagePresenter.h"
#include "core/Text.h"

namespace comp {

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
