// The program's main window: its controls, built from the description TFORM1, and the click
// handlers that run the demonstrations.
#pragma once

#include "core/Components.h"
#include "core/Loader.h"

class TForm1 : public comp::TForm {
public:
    TForm1();
    ~TForm1() override;

    comp::TButton* BtnTextAusgeben1 = nullptr;
    comp::TButton* BtnTextAusgeben2 = nullptr;
    comp::TButton* BtnAufRufenCbV = nullptr;
    comp::TButton* BtnAufRufenCbR = nullptr;
    comp::TPanel* PnlUeberschrift = nullptr;
    comp::TLabel* LblKapitel1 = nullptr;
    comp::TGroupBox* GrpBoxKapitel1 = nullptr;
    comp::TGroupBox* GrpBoxKapitel2 = nullptr;
    comp::TLabel* LblKapitel2 = nullptr;
    comp::TButton* BtnSummeAusDrei1 = nullptr;
    comp::TButton* BtnSummeAusDrei2 = nullptr;
    comp::TButton* BtnSummeAusDrei3 = nullptr;
    comp::TGroupBox* GrpBoxKapitel3_cbv = nullptr;
    comp::TLabel* LblKapitel321 = nullptr;
    comp::TBitBtn* BitBtnInformation = nullptr;
    comp::TBitBtn* BitBtnSchliessen = nullptr;
    comp::TGroupBox* GrpBoxKapitel3_cbr = nullptr;
    comp::TLabel* LblKapitel322 = nullptr;

    void BtnTextAusgeben1Click(comp::TObject* Sender);
    void BtnTextAusgeben2Click(comp::TObject* Sender);
    void BtnAufRufenCbVClick(comp::TObject* Sender);
    void BtnAufRufenCbRClick(comp::TObject* Sender);
    void BtnSummeAusDrei1Click(comp::TObject* Sender);
    void BtnSummeAusDrei2Click(comp::TObject* Sender);
    void BtnSummeAusDrei3Click(comp::TObject* Sender);
    void BitBtnInformationClick(comp::TObject* Sender);
    void BitBtnSchliessenClick(comp::TObject* Sender);

    // Which component of the description goes into which member, which handler has which name.
    static const comp::FormBindings<TForm1> Bindings;
};

// The main window, once the application has created it.
extern TForm1* Form1;

// The text of the information dialog: its lines separated by single carriage returns.
comp::Text InformationText();
