// A program whose one handler fails: the browser tests check that the error box shows what
// failed, captioned with the program's title, and that the page goes on working after it. Its
// third button asks a question with three answers and shows the one chosen, for the keyboard
// in a box with more than one button; its fourth asks one without Cancel.
#include "core/Application.h"
#include "core/Dialogs.h"
#include "core/Loader.h"
#include "web/WebToolkit.h"

#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view description = R"(
TFehlerForm FehlerForm {
    Left = 0
    Top = 0
    Width = 320
    Height = 160
    Caption = "Fehlerprobe"
    Position = poScreenCenter
    TButton BtnFehler {
        Left = 16
        Top = 16
        Width = 120
        Height = 33
        Caption = "Fehler"
        TabOrder = 0
        OnClick = BtnFehlerClick
    }
    TButton BtnWeiter {
        Left = 160
        Top = 16
        Width = 120
        Height = 33
        Caption = "Weiter"
        TabOrder = 1
        OnClick = BtnWeiterClick
    }
    TButton BtnFrage {
        Left = 16
        Top = 64
        Width = 120
        Height = 33
        Caption = "Frage"
        TabOrder = 2
        OnClick = BtnFrageClick
    }
    TButton BtnJaNein {
        Left = 160
        Top = 64
        Width = 120
        Height = 33
        Caption = "Ja oder Nein"
        TabOrder = 3
        OnClick = BtnJaNeinClick
    }
}
)";

class TFehlerForm : public comp::TForm {
public:
    TFehlerForm() { comp::LoadForm(*this, description, "FEHLERFORM", Bindings); }

    comp::TButton* BtnFehler = nullptr;
    comp::TButton* BtnWeiter = nullptr;
    comp::TButton* BtnFrage = nullptr;
    comp::TButton* BtnJaNein = nullptr;

    // Shows one box and then fails, as a platform operation inside a handler could.
    void BtnFehlerClick(comp::TObject* /*Sender*/)
    {
        comp::ShowMessage("vorher");
        throw std::runtime_error("Absichtlicher Fehler: größer als erlaubt");
    }
    void BtnWeiterClick(comp::TObject* /*Sender*/) { comp::ShowMessage("weiter"); }
    void BtnFrageClick(comp::TObject* /*Sender*/)
    {
        using enum comp::TMsgDlgBtn;
        ShowAnswer(comp::MessageDlg(
            "Weiter?", comp::TMsgDlgType::mtConfirmation, { mbYes, mbNo, mbCancel }, 0));
    }
    void BtnJaNeinClick(comp::TObject* /*Sender*/)
    {
        using enum comp::TMsgDlgBtn;
        ShowAnswer(comp::MessageDlg(
            "Ja oder nein?", comp::TMsgDlgType::mtConfirmation, { mbYes, mbNo }, 0));
    }
    static void ShowAnswer(comp::TModalResult answer)
    {
        if (answer == comp::TModalResult::mrYes)
            comp::ShowMessage("Ja");
        else if (answer == comp::TModalResult::mrNo)
            comp::ShowMessage("Nein");
        else
            comp::ShowMessage("Abbrechen");
    }

    static const comp::FormBindings<TFehlerForm> Bindings;
};

const comp::FormBindings<TFehlerForm> TFehlerForm::Bindings {
    .ClassName = "TFehlerForm",
    .Members = {
        comp::Member<&TFehlerForm::BtnFehler>("BtnFehler"),
        comp::Member<&TFehlerForm::BtnWeiter>("BtnWeiter"),
        comp::Member<&TFehlerForm::BtnFrage>("BtnFrage"),
        comp::Member<&TFehlerForm::BtnJaNein>("BtnJaNein"),
    },
    .Handlers = {
        { "BtnFehlerClick", &TFehlerForm::BtnFehlerClick },
        { "BtnWeiterClick", &TFehlerForm::BtnWeiterClick },
        { "BtnFrageClick", &TFehlerForm::BtnFrageClick },
        { "BtnJaNeinClick", &TFehlerForm::BtnJaNeinClick },
    },
};

TFehlerForm* FehlerForm = nullptr;

} // namespace

int main()
{
    return comp::RunProgram([] { return comp::web::CreateToolkit({}); },
        [] {
            comp::Application->Initialize();
            comp::Application->CreateForm(FehlerForm);
            comp::Application->Run();
        });
}
