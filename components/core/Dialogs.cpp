/*
 * Sends message boxes through the global application object and maps dialog types and buttons to
 * their German captions and modal results. ShowMessage and MessageDlg both reach the object
 * through TheApplication, so neither works before it exists.
 */
#include "core/Dialogs.h"

#include "core/Application.h"

#include <stdexcept>

namespace comp {

namespace {

TApplication& TheApplication()
{
    // Throwing here spares the callers a null check of their own.
    if (!Application)
        throw std::logic_error("Meldungen gibt es erst, wenn ein Anwendungsobjekt besteht");
    return *Application;
}

} // namespace

void ShowMessage(const Text& text)
{
    TheApplication().ShowMessageBox(TheApplication().Title, text);
}

TModalResult MessageDlg(
    const Text& text, TMsgDlgType type, TMsgDlgButtons buttons, Integer /*helpContext*/)
{
    return TheApplication().ShowMessageDialog(DialogCaption(type), text, type, buttons);
}

Text DialogCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "Warnung";
    case TMsgDlgType::mtError:
        return "Fehler";
    case TMsgDlgType::mtInformation:
        return "Informationen";
    case TMsgDlgType::mtConfirmation:
        return "Bestätigen";
    case TMsgDlgType::mtCustom:
        break;
    }
    // Only the custom type needs the application object; the fixed captions are returned without
    // one.
    return TheApplication().Title;
}

Text ButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return "&Ja";
    case TMsgDlgBtn::mbNo:
        return "&Nein";
    case TMsgDlgBtn::mbOK:
        return "OK";
    case TMsgDlgBtn::mbCancel:
        // Cancel leaves the switch, so the final return also answers for a value outside the
        // enumeration.
        break;
    }
    return "Abbrechen";
}

TModalResult ButtonResult(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return TModalResult::mrYes;
    case TMsgDlgBtn::mbNo:
        return TModalResult::mrNo;
    case TMsgDlgBtn::mbOK:
        return TModalResult::mrOk;
    case TMsgDlgBtn::mbCancel:
        break;
    }
    return TModalResult::mrCancel;
}

} // namespace comp
