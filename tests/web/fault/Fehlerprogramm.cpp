// A program whose one handler fails: the browser tests check that the error box shows what
// failed, captioned with the program's title, and that the page goes on working after it.
#include "Application.h"
#include "Dialogs.h"
#include "Loader.h"
#include "WebToolkit.h"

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
}
)";

class TFehlerForm : public comp::TForm {
public:
    TFehlerForm() { comp::LoadForm(*this, description, "FEHLERFORM", Bindings); }

    comp::TButton* BtnFehler = nullptr;
    comp::TButton* BtnWeiter = nullptr;

    // Shows one box and then fails, as a platform operation inside a handler could.
    void BtnFehlerClick(comp::TObject* /*Sender*/)
    {
        comp::ShowMessage("vorher");
        throw std::runtime_error("Absichtlicher Fehler: größer als erlaubt");
    }
    void BtnWeiterClick(comp::TObject* /*Sender*/) { comp::ShowMessage("weiter"); }

    static const comp::FormBindings<TFehlerForm> Bindings;
};

const comp::FormBindings<TFehlerForm> TFehlerForm::Bindings {
    .ClassName = "TFehlerForm",
    .Members = {
        comp::Member<&TFehlerForm::BtnFehler>("BtnFehler"),
        comp::Member<&TFehlerForm::BtnWeiter>("BtnWeiter"),
    },
    .Handlers = {
        { "BtnFehlerClick", &TFehlerForm::BtnFehlerClick },
        { "BtnWeiterClick", &TFehlerForm::BtnWeiterClick },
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
