// Building forms from their descriptions: the main window control by control, and a small form
// of the tests' own for every error the loader reports.
#include "core/Loader.h"
#include "TForm1.h"
#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

using comp::TColor;
using comp::TControl;
using comp::TFontStyle;

// ---- The main window --------------------------------------------------------------------------

template <class T> bool IsExactly(const TControl* control)
{
    // The dynamic_cast accepts derived classes too, so typeid narrows the match to T itself: a
    // TBitBtn can be cast to TButton but is not exactly one. The order matters for null, where the
    // cast fails first and typeid, which would throw on a dereferenced null pointer, is not
    // evaluated.
    return dynamic_cast<const T*>(control) != nullptr && typeid(*control) == typeid(T);
}

// Asks for the exact class, so a bit button built where a plain button is described fails. TBitBtn
// breaks out to the last return, which gives the function a value on every path.
bool IsOfClass(const TControl* control, facts::Class type)
{
    switch (type) {
    case facts::Class::TPanel:
        return IsExactly<comp::TPanel>(control);
    case facts::Class::TGroupBox:
        return IsExactly<comp::TGroupBox>(control);
    case facts::Class::TLabel:
        return IsExactly<comp::TLabel>(control);
    case facts::Class::TButton:
        return IsExactly<comp::TButton>(control);
    case facts::Class::TBitBtn:
        break;
    }
    return IsExactly<comp::TBitBtn>(control);
}

TColor ColorOf(facts::Color color)
{
    return color == facts::Color::Navy ? TColor::clNavy : TColor::clWindowText;
}

// Makes one table entry from one identifier: the text of the name, and a lambda that reads the
// member of that name. Because both come from the same word they cannot drift apart. The lambda
// captures nothing, which is what lets it become a plain function pointer, and its return type
// turns members of different classes into TControl*.
#define MEMBER(name)                                                                               \
    {                                                                                              \
#name, [](const TForm1& form) -> TControl* { return form.name; }                           \
    }

// The member of TForm1 that the description binds to each component.
const std::pair<const char*, TControl* (*)(const TForm1&)> kMembers[] = {
    MEMBER(BtnTextAusgeben1),
    MEMBER(BtnTextAusgeben2),
    MEMBER(BtnAufRufenCbV),
    MEMBER(BtnAufRufenCbR),
    MEMBER(PnlUeberschrift),
    MEMBER(LblKapitel1),
    MEMBER(GrpBoxKapitel1),
    MEMBER(GrpBoxKapitel2),
    MEMBER(LblKapitel2),
    MEMBER(BtnSummeAusDrei1),
    MEMBER(BtnSummeAusDrei2),
    MEMBER(BtnSummeAusDrei3),
    MEMBER(GrpBoxKapitel3_cbv),
    MEMBER(LblKapitel321),
    MEMBER(BitBtnInformation),
    MEMBER(BitBtnSchliessen),
    MEMBER(GrpBoxKapitel3_cbr),
    MEMBER(LblKapitel322),
};

#undef MEMBER

// Null means either that the table has no such name or that the member itself is null. Callers
// compare the result with a control already known to exist, so both cases fail there.
TControl* MemberNamed(const TForm1& form, std::string_view name)
{
    for (const auto& [member, get] : kMembers) {
        if (name == member)
            return get(form);
    }
    return nullptr;
}

// Looks through the form's component list and not through its members, which gives the tests a
// second, independent way to a control to hold against MemberNamed.
TControl* FindControl(const TForm1& form, std::string_view name)
{
    for (const auto& component : form.Components()) {
        if (component->Name.ToUtf8() == name)
            return dynamic_cast<TControl*>(component.get());
    }
    return nullptr;
}

TEST(MainWindow, HoldsExactlyItsControlsInTheOrderOfItsDescription)
{
    const TForm1 form;
    std::vector<std::string> names;
    for (const auto& component : form.Components())
        names.push_back(component->Name.ToUtf8());
    std::vector<std::string> expected;
    for (const facts::Control& control : facts::kControls)
        expected.push_back(control.name);
    // One comparison covers missing, surplus and misplaced components.
    EXPECT_EQ(names, expected);
    // The accessor table is kept by hand, so this check fails when a control is added to the facts
    // without a MEMBER line, or the other way round.
    EXPECT_EQ(std::size(kMembers), std::size(facts::kControls));
}

TEST(MainWindow, HasTheWindowsOwnProperties)
{
    const TForm1 form;
    EXPECT_EQ(form.Name.ToUtf8(), facts::kWindow.name);
    EXPECT_EQ(form.Caption.ToUtf8(), facts::kWindow.caption);
    EXPECT_EQ(form.Left, facts::kWindow.left);
    EXPECT_EQ(form.Top, facts::kWindow.top);
    EXPECT_EQ(form.Width, facts::kWindow.width);
    EXPECT_EQ(form.Height, facts::kWindow.height);
    EXPECT_EQ(form.Position, comp::TPosition::poScreenCenter);
    EXPECT_EQ(form.Color, TColor::clBtnFace);
    EXPECT_EQ(form.PixelsPerInch, 96);
    EXPECT_EQ(form.TextHeight, 13);
    EXPECT_EQ(form.Font.Name.ToUtf8(), facts::kWindow.font.name);
    EXPECT_EQ(form.Font.Height, facts::kWindow.font.height);
    EXPECT_EQ(form.Font.Color, TColor::clWindowText);
    EXPECT_TRUE(form.Font.Style.IsEmpty());
    EXPECT_FALSE(form.ParentFont);
    EXPECT_EQ(form.Parent(), nullptr);
    // Compares addresses, not values: without a parent, the form must show its own Font object and
    // not an equal copy.
    EXPECT_EQ(&form.EffectiveFont(), &form.Font);
    EXPECT_FALSE(form.HasWindow()); // only the application builds windows

    // Controls() is held against the direct children alone, while Components() above also lists
    // the controls nested in group boxes and panels.
    std::vector<std::string> top;
    for (const TControl* control : form.Controls())
        top.push_back(control->Name.ToUtf8());
    std::vector<std::string> expected;
    for (const facts::Control& control : facts::kControls) {
        // The string_view makes this a comparison of characters; two const char* would be compared
        // by address.
        if (control.parent == std::string_view(facts::kWindow.name))
            expected.push_back(control.name);
    }
    EXPECT_EQ(top, expected);
}

class MainWindowControl : public ::testing::TestWithParam<facts::Control> {
protected:
    // GoogleTest makes a new fixture for each parameter, so each control is checked on a freshly
    // loaded form.
    TForm1 form;
};

TEST_P(MainWindowControl, IsBuiltAndBoundAsDescribed)
{
    const facts::Control& expected = GetParam();
    TControl* control = FindControl(form, expected.name);
    ASSERT_NE(control, nullptr) << "no component " << expected.name;
    // Compares the two routes to the control, by member and by component name, which must end at
    // the same object.
    EXPECT_EQ(MemberNamed(form, expected.name), control)
        << "the member is not the component of its name";
    EXPECT_TRUE(IsOfClass(control, expected.type)) << "not a " << facts::ClassName(expected.type);
    // The owner is the form even for a control nested in a group box; the parent checked next is
    // the direct container, and ParentForm leads back to the form.
    EXPECT_EQ(control->Owner(), &form);
    ASSERT_NE(control->Parent(), nullptr);
    EXPECT_EQ(control->Parent()->Name.ToUtf8(), expected.parent);
    EXPECT_EQ(control->ParentForm(), &form);

    EXPECT_EQ(control->Left, expected.left);
    EXPECT_EQ(control->Top, expected.top);
    EXPECT_EQ(control->Width, expected.width);
    EXPECT_EQ(control->Height, expected.height);
    EXPECT_EQ(control->Caption.ToUtf8(), expected.caption);

    EXPECT_EQ(control->ParentFont, expected.parentFont);
    const comp::TFont& font = control->EffectiveFont();
    EXPECT_EQ(font.Name.ToUtf8(), expected.font.name);
    EXPECT_EQ(font.Height, expected.font.height);
    EXPECT_EQ(font.Style.Contains(TFontStyle::fsBold), expected.font.bold);
    EXPECT_EQ(font.Style.Contains(TFontStyle::fsItalic), expected.font.italic);
    EXPECT_FALSE(font.Style.Contains(TFontStyle::fsUnderline));
    EXPECT_FALSE(font.Style.Contains(TFontStyle::fsStrikeOut));
    EXPECT_EQ(font.Color, ColorOf(expected.font.color));
    // A control with a font of its own shows it; the others show their parent's.
    EXPECT_EQ(&font, expected.parentFont ? &control->Parent()->EffectiveFont() : &control->Font);

    const auto* windowed = dynamic_cast<const comp::TWinControl*>(control);
    // A negative tabOrder in the facts marks a control that is not a TWinControl and so has no
    // TabOrder to compare. For example, an entry with 0 must pass the cast, and one with -1 must
    // fail it.
    ASSERT_EQ(windowed != nullptr, expected.tabOrder >= 0);
    if (windowed) {
        EXPECT_EQ(windowed->TabOrder, expected.tabOrder);
    }

    // The cast takes in bit buttons as well. For other controls button is null, the && yields
    // false, and the facts must then name no handler.
    const auto* button = dynamic_cast<const comp::TButton*>(control);
    EXPECT_EQ(button && button->OnClick, expected.handler != nullptr);
    if (button) {
        EXPECT_EQ(button->WordWrap, expected.wordWrap);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowControl, ::testing::ValuesIn(facts::kControls),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MainWindow, ButtonsWrapTheirCaptionsAsDescribedAndBitButtonsHaveTheirKinds)
{
    const TForm1 form;
    for (const comp::TButton* button : { form.BtnTextAusgeben1, form.BtnTextAusgeben2,
             form.BtnSummeAusDrei1, form.BtnSummeAusDrei2, form.BtnSummeAusDrei3 })
        EXPECT_TRUE(button->WordWrap) << button->Name.ToUtf8();
    EXPECT_FALSE(form.BtnAufRufenCbV->WordWrap);
    EXPECT_FALSE(form.BtnAufRufenCbR->WordWrap);
    EXPECT_EQ(form.BitBtnInformation->Kind, comp::TBitBtnKind::bkHelp);
    EXPECT_EQ(form.BitBtnSchliessen->Kind, comp::TBitBtnKind::bkClose);
}

// Only the captions with an accelerator hold an "&", and it marks the accelerator's letter.
TEST(MainWindow, OnlyTheAcceleratorsCaptionsMarkALetter)
{
    const TForm1 form;
    for (const auto& component : form.Components()) {
        const auto* control = dynamic_cast<const TControl*>(component.get());
        // Everything the main window owns is expected to be a control; the assertion keeps the
        // caption below from being read through null.
        ASSERT_NE(control, nullptr);
        const std::string caption = control->Caption.ToUtf8();
        const std::string name = control->Name.ToUtf8();
        // Stays empty for a control that kAccelerators does not list. For a listed button with the
        // letter T it becomes "&T", and the caption has to begin with exactly these two
        // characters.
        std::string marked;
        for (const facts::Accelerator& accelerator : facts::kAccelerators) {
            if (name == accelerator.button)
                marked = std::string("&") + accelerator.letter;
        }
        if (marked.empty())
            EXPECT_EQ(caption.find('&'), std::string::npos) << name;
        else
            EXPECT_EQ(caption.substr(0, 2), marked) << name;
    }
}

// ---- A form of the tests' own, for the loader's errors ----------------------------------------

class TTestForm : public comp::TForm {
public:
    // These start out null and are set by LoadForm. The form has no constructor that loads it, so
    // each test can pass a description of its own.
    comp::TPanel* PnlBox = nullptr;
    comp::TButton* BtnOk = nullptr;
    comp::TLabel* LblInfo = nullptr;

    int Clicks = 0;
    comp::TObject* LastSender = nullptr;
    // Keeps the count and the last sender, enough to show that a click reaches this form object
    // once and names the right button.
    void BtnOkClick(comp::TObject* Sender)
    {
        ++Clicks;
        LastSender = Sender;
    }

    static const comp::FormBindings<TTestForm> Bindings;
};

// The failure cases lean on these names: a component missing here, a member the description omits
// and a handler spelt differently are each reported as errors.
const comp::FormBindings<TTestForm> TTestForm::Bindings {
    .ClassName = "TTestForm",
    .Members = {
        comp::Member<&TTestForm::PnlBox>("PnlBox"),
        comp::Member<&TTestForm::BtnOk>("BtnOk"),
        comp::Member<&TTestForm::LblInfo>("LblInfo"),
    },
    .Handlers = { { "BtnOkClick", &TTestForm::BtnOkClick } },
};

// The test form's description; the error cases below edit it line by line.
constexpr const char* kTestForm = "TTestForm TestForm {\n" // 1
                                  "    Caption = \"Prüfung\"\n" // 2
                                  "    TPanel PnlBox {\n" // 3
                                  "        TButton BtnOk {\n" // 4
                                  "            Caption = \"&OK\"\n" // 5
                                  "            OnClick = BtnOkClick\n" // 6
                                  "        }\n" // 7
                                  "    }\n" // 8
                                  "    TLabel LblInfo {\n" // 9
                                  "        Caption = \"Hallo\"\n" // 10
                                  "    }\n" // 11
                                  "}\n"; // 12

// `text` with its line `line` (counted from 1) replaced by `by`, which may span several lines or
// be empty to remove the line.
std::string Edit(std::string text, int line, std::string_view by)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(
        start, end - start + 1, by.empty() ? std::string() : std::string(by) + "\n");
}

// Works on a fresh copy of kTestForm each time. A case that changes several lines passes the
// result on to Edit, and does so from the bottom up so that the numbers of the lines above stay
// valid.
std::string Replace(int line, std::string_view by)
{
    return Edit(kTestForm, line, by);
}

TEST(LoadForm, BuildsAndBindsTheTestForm)
{
    TTestForm form;
    comp::LoadForm(form, kTestForm, "TESTFORM", TTestForm::Bindings);
    EXPECT_EQ(form.Name.ToUtf8(), "TestForm");
    EXPECT_EQ(form.Caption.ToUtf8(), "Prüfung");
    ASSERT_NE(form.PnlBox, nullptr);
    ASSERT_NE(form.BtnOk, nullptr);
    ASSERT_NE(form.LblInfo, nullptr);
    EXPECT_EQ(form.BtnOk->Parent(), form.PnlBox);
    EXPECT_EQ(form.PnlBox->Parent(), &form);
    EXPECT_EQ(form.LblInfo->Caption.ToUtf8(), "Hallo");
    // Three components are the panel, the button and the label; the form does not count itself,
    // and the nested button is included.
    EXPECT_EQ(form.Components().size(), 3u);

    // Clicking goes through the bound OnClick, which shows that the handler named in the
    // description was tied to this instance.
    form.BtnOk->Click();
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_EQ(form.LastSender, form.BtnOk);
}

TEST(LoadForm, AddsWithoutReplacingDefaultsAndGivesAnOwnFontOnlyWhenOneIsSet)
{
    TTestForm form;
    comp::LoadForm(form,
        Replace(10, "        Caption = \"Hallo\"\n        Font.Style = [fsUnderline]"), "TESTFORM",
        TTestForm::Bindings);
    EXPECT_FALSE(form.LblInfo->ParentFont);
    EXPECT_TRUE(form.LblInfo->Font.Style.Contains(TFontStyle::fsUnderline));
    // The rest of its own font is the default one.
    EXPECT_EQ(form.LblInfo->Font.Name.ToUtf8(), "MS Sans Serif");
    EXPECT_EQ(form.LblInfo->Font.Height, -11);
    EXPECT_TRUE(form.BtnOk->ParentFont);
    // The button sets no font, so its effective font is the form's own object, reached through the
    // panel that contains it.
    EXPECT_EQ(&form.BtnOk->EffectiveFont(), &form.Font);
    EXPECT_TRUE(form.BtnOk->TabStop);
    EXPECT_FALSE(form.PnlBox->TabStop);
}

// One case of a bit button's caption: name labels the test, kind goes into the description as
// written, and an empty captionLine removes the caption line altogether.
struct BitButtonCaption {
    const char* name;
    const char* kind;
    // The caption line of the description, if any.
    const char* captionLine;
    // The caption expected on the loaded button, which may come from its kind and not from the
    // description.
    const char* caption;
};

void PrintTo(const BitButtonCaption& b, std::ostream* out)
{
    *out << b.name;
}

class BitButtonKind : public ::testing::TestWithParam<BitButtonCaption> { };

TEST_P(BitButtonKind, ShowsItsKindsCaptionUnlessItHasOneOfItsOwn)
{
    const BitButtonCaption& param = GetParam();
    // BtnOk becomes a bit button; the member, a TButton, holds it as well.
    std::string text = Edit(Replace(6, ""), 5, param.captionLine);
    text = Edit(text, 4, std::string("        TBitBtn BtnOk {\n            Kind = ") + param.kind);
    TTestForm form;
    comp::LoadForm(form, text, "TESTFORM", TTestForm::Bindings);
    // The member is declared as a TButton, so its type says nothing about what was built; this
    // checks the object itself.
    ASSERT_TRUE(IsExactly<comp::TBitBtn>(form.BtnOk));
    EXPECT_EQ(form.BtnOk->Caption.ToUtf8(), param.caption);
}

// An explicitly empty caption counts as none, so CloseEmptyCaption expects the same text as Close.
// The custom kind has no caption to fall back on and stays empty, and a caption of the button's
// own wins over that of its kind.
INSTANTIATE_TEST_SUITE_P(LoadForm, BitButtonKind,
    ::testing::Values(BitButtonCaption { "Help", "bkHelp", "", "&Hilfe" },
        BitButtonCaption { "Close", "bkClose", "", "&Schließen" },
        BitButtonCaption {
            "CloseEmptyCaption", "bkClose", "            Caption = \"\"", "&Schließen" },
        BitButtonCaption { "Custom", "bkCustom", "", "" },
        BitButtonCaption {
            "CloseOwnCaption", "bkClose", "            Caption = \"&Ende\"", "&Ende" },
        BitButtonCaption { "HelpOwnCaption", "bkHelp", "            Caption = \"&OK\"", "&OK" }),
    [](const auto& test) { return std::string(test.param.name); });

// One broken description and the error it must raise. The line is counted in the edited text, not
// in kTestForm, and word is the piece of the description, or the member, that the error has to
// name.
struct LoadFailure {
    const char* name;
    std::string text;
    int line;
    std::string word;
};

void PrintTo(const LoadFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class BrokenForm : public ::testing::TestWithParam<LoadFailure> { };

// Checks the error twice, through its accessors and through its message, since a reader of the
// message sees only the text.
TEST_P(BrokenForm, RaisesLoadErrorNamingLineAndWord)
{
    const LoadFailure& failure = GetParam();
    TTestForm form;
    try {
        comp::LoadForm(form, failure.text, "TESTFORM", TTestForm::Bindings);
        // Reached only when loading succeeds. FAIL returns from the test, and an exception of
        // another type is not caught here, so it also counts as a failure.
        FAIL() << "no LoadError for\n" << failure.text;
    } catch (const comp::LoadError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.Line(), failure.line) << message;
        EXPECT_EQ(error.Word(), failure.word) << message;
        EXPECT_NE(message.find("TESTFORM"), std::string::npos) << message;
        EXPECT_NE(message.find("Zeile " + std::to_string(failure.line) + ":"), std::string::npos)
            << message;
        EXPECT_NE(message.find("\"" + failure.word + "\""), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadForm, BrokenForm,
    ::testing::Values(LoadFailure { "UnknownClass", Replace(9, "    TEdit LblInfo {"), 9, "TEdit" },
        LoadFailure { "UnknownProperty", Replace(5, "            Colour = clNavy"), 5, "Colour" },
        LoadFailure {
            "PropertyOfAnotherClass", Replace(5, "            Kind = bkClose"), 5, "Kind" },
        LoadFailure { "FormPropertyOnAControl", Replace(10, "        Position = poDesigned"), 10,
            "Position" },
        LoadFailure {
            "UnknownEnumValue", Replace(5, "            Color = clPurple"), 5, "clPurple" },
        LoadFailure { "UnknownFontStyle", Replace(10, "        Font.Style = [fsBold, fsShadow]"),
            10, "fsShadow" },
        LoadFailure { "UnknownBoolean", Replace(10, "        ParentFont = yes"), 10, "yes" },
        LoadFailure {
            "UnknownHandler", Replace(6, "            OnClick = BtnOkKlick"), 6, "BtnOkKlick" },
        LoadFailure { "NumberOutOfIntegerRange", Replace(5, "            Left = 3000000000"), 5,
            "3000000000" },
        LoadFailure { "TextForANumber", Replace(5, "            Left = \"zehn\""), 5, "Left" },
        LoadFailure { "NumberForAText", Replace(5, "            Caption = 5"), 5, "Caption" },
        LoadFailure { "ComponentNotInTheMemberTable",
            Replace(11, "    }\n    TButton BtnExtra {\n    }"), 12, "BtnExtra" },
        LoadFailure { "MemberOfTheWrongClass", Edit(Replace(6, ""), 4, "        TLabel BtnOk {"), 4,
            "BtnOk" },
        LoadFailure { "PanelForAButtonMember", Edit(Replace(6, ""), 4, "        TPanel BtnOk {"), 4,
            "BtnOk" },
        LoadFailure { "MemberTheDescriptionLeavesOut", Edit(Edit(Replace(11, ""), 10, ""), 9, ""),
            1, "LblInfo" },
        LoadFailure { "DuplicateComponentName", Replace(11, "    }\n    TLabel LblInfo {\n    }"),
            12, "LblInfo" },
        LoadFailure {
            "ControlNamedLikeTheForm", Replace(9, "    TLabel TestForm {"), 9, "TestForm" },
        LoadFailure { "ControlInsideAButton",
            Replace(7, "            TLabel LblInner {\n            }\n        }"), 7, "LblInner" },
        LoadFailure { "ControlInsideALabel",
            Replace(11, "        TPanel PnlInner {\n        }\n    }"), 11, "PnlInner" },
        LoadFailure { "WrongRootClass", Replace(1, "TForm1 TestForm {"), 1, "TForm1" },
        LoadFailure {
            "CaptionOutsideTheCodePage", Replace(10, "        Caption = \"Ωmega\""), 10, "Ωmega" },
        LoadFailure {
            "FontNameOutsideTheCodePage", Replace(2, "    Font.Name = \"宋体\""), 2, "宋体" }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
