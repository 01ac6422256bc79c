/*
 * Builds the main window from a stored description and runs one small demonstration for each
 * button. The constructor hands the loader the description together with a table that ties names
 * to member pointers and handlers, so a click reaches its handler through that table. The handlers
 * keep no state between clicks: each passes fixed numbers or text to a routine, and the outcome
 * appears in a message box. The information text is put together separately, by a free function
 * that needs no window.
 */
#include "TForm1.h"

#include "InfoConfig.h"
#include "Routinen.h"
#include "core/Dialogs.h"

#include <string_view>

using comp::Integer;
using comp::Text;

namespace resources {
// The extern is needed because a const at namespace scope would otherwise be local to this file.
extern const std::string_view TFORM1;
}

// Null until the main window exists and again after its destruction, so test it before use outside
// the form.
TForm1* Form1 = nullptr;

// The names are plain strings that the compiler cannot check against the description, so a renamed
// control or handler must be changed in both places.
const comp::FormBindings<TForm1> TForm1::Bindings {
    .ClassName = "TForm1",
    .Members = {
        comp::Member<&TForm1::BtnTextAusgeben1>("BtnTextAusgeben1"),
        comp::Member<&TForm1::BtnTextAusgeben2>("BtnTextAusgeben2"),
        comp::Member<&TForm1::BtnAufRufenCbV>("BtnAufRufenCbV"),
        comp::Member<&TForm1::BtnAufRufenCbR>("BtnAufRufenCbR"),
        comp::Member<&TForm1::PnlUeberschrift>("PnlUeberschrift"),
        comp::Member<&TForm1::LblKapitel1>("LblKapitel1"),
        comp::Member<&TForm1::GrpBoxKapitel1>("GrpBoxKapitel1"),
        comp::Member<&TForm1::GrpBoxKapitel2>("GrpBoxKapitel2"),
        comp::Member<&TForm1::LblKapitel2>("LblKapitel2"),
        comp::Member<&TForm1::BtnSummeAusDrei1>("BtnSummeAusDrei1"),
        comp::Member<&TForm1::BtnSummeAusDrei2>("BtnSummeAusDrei2"),
        comp::Member<&TForm1::BtnSummeAusDrei3>("BtnSummeAusDrei3"),
        comp::Member<&TForm1::GrpBoxKapitel3_cbv>("GrpBoxKapitel3_cbv"),
        comp::Member<&TForm1::LblKapitel321>("LblKapitel321"),
        comp::Member<&TForm1::BitBtnInformation>("BitBtnInformation"),
        comp::Member<&TForm1::BitBtnSchliessen>("BitBtnSchliessen"),
        comp::Member<&TForm1::GrpBoxKapitel3_cbr>("GrpBoxKapitel3_cbr"),
        comp::Member<&TForm1::LblKapitel322>("LblKapitel322"),
    },
    .Handlers = {
        { "BtnTextAusgeben1Click", &TForm1::BtnTextAusgeben1Click },
        { "BtnTextAusgeben2Click", &TForm1::BtnTextAusgeben2Click },
        { "BtnAufRufenCbVClick", &TForm1::BtnAufRufenCbVClick },
        { "BtnAufRufenCbRClick", &TForm1::BtnAufRufenCbRClick },
        { "BtnSummeAusDrei1Click", &TForm1::BtnSummeAusDrei1Click },
        { "BtnSummeAusDrei2Click", &TForm1::BtnSummeAusDrei2Click },
        { "BtnSummeAusDrei3Click", &TForm1::BtnSummeAusDrei3Click },
        { "BitBtnInformationClick", &TForm1::BitBtnInformationClick },
        { "BitBtnSchliessenClick", &TForm1::BitBtnSchliessenClick },
    },
};

TForm1::TForm1()
{
    // The members' null initialisers have already run here, so they cannot overwrite what the
    // loader stores.
    comp::LoadForm(*this, resources::TFORM1, "TFORM1", Bindings);
}

TForm1::~TForm1()
{
    // Another instance may be the registered one; destroying this form must not clear that
    // pointer.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::BtnTextAusgeben1Click(TObject* /*Sender*/)
{
    TextAusgeben1(3);
}

void TForm1::BtnTextAusgeben2Click(TObject* /*Sender*/)
{
    TextAusgeben2(3, "Die Antwort ist 42!");
}

void TForm1::BtnAufRufenCbVClick(TObject* /*Sender*/)
{
    Integer Zahl = 5;
    // Passed by value, so the box shows 5.
    MachWas1(Zahl);
    comp::ShowMessage(comp::IntToStr(Zahl));
}

void TForm1::BtnAufRufenCbRClick(TObject* /*Sender*/)
{
    Integer Zahl = 5;
    // Passed by reference, so 5 + 10 is written back and the box shows 15.
    MachWas2(Zahl);
    comp::ShowMessage(comp::IntToStr(Zahl));
}

void TForm1::BtnSummeAusDrei1Click(TObject* /*Sender*/)
{
    // 3 + 5 + 9 gives 17.
    const Integer Ergebnis = SummeAusDrei(3, 5, 9);
    comp::ShowMessage(comp::IntToStr(Ergebnis));
}

void TForm1::BtnSummeAusDrei2Click(TObject* /*Sender*/)
{
    comp::ShowMessage(comp::IntToStr(SummeAusDrei(3, 5, 9)));
}

void TForm1::BtnSummeAusDrei3Click(TObject* /*Sender*/)
{
    const Integer Wiederholungen = 1;
    const Integer Ergebnis = SummeAusDrei(3, 5, 9);
    TextAusgeben2(Wiederholungen, comp::IntToStr(Ergebnis));
}

void TForm1::BitBtnInformationClick(TObject* /*Sender*/)
{
    comp::MessageDlg(
        InformationText(), comp::TMsgDlgType::mtInformation, { comp::TMsgDlgBtn::mbOK }, 0);
}

// The close kind of the button closes the form before a click event could be raised; the handler
// closes it as well, for whoever calls it.
void TForm1::BitBtnSchliessenClick(TObject* /*Sender*/)
{
    Close();
}

comp::Text InformationText()
{
    const Text lines[] = {
        "Demoprogramm zum Skriptum \"Talvenmark\" (V1.0)",
        "",
        InfoAuthor,
        "",
        "",
        "",
        "",
        "",
        Text("Kontakt: ") + InfoContact,
    };
    const Text lineBreak = Text::FromBytes(std::string(1, comp::LineBreak));
    Text text = lines[0];
    // Starting at the second line puts breaks only between lines: nine lines get eight breaks and
    // none trails.
    for (std::size_t i = 1; i < std::size(lines); ++i)
        text += lineBreak + lines[i];
    return text;
}
