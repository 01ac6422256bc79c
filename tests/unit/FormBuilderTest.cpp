// What the core settles for each control before a toolkit makes it, seen through the headless
// toolkit: one native control per component, of its class, in its parent, with the font it
// shows, the label's size-to-text rule and its place in the tab sequence.
#include "core/FormBuilder.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "WindowFacts.h"
#include "core/Loader.h"
#include "headless/HeadlessToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using comp::TColor;
using comp::headless::Kind;

// There is no default label, so a compiler that checks switches over enums can point out a class
// added to the facts but not mapped here. TBitBtn leaves the switch by break, which gives the
// function a return on every path. A value outside the enum would also come out as BitBtn.
Kind KindOf(facts::Class type)
{
    switch (type) {
    case facts::Class::TPanel:
        return Kind::Panel;
    case facts::Class::TGroupBox:
        return Kind::GroupBox;
    case facts::Class::TLabel:
        return Kind::Label;
    case facts::Class::TButton:
        return Kind::Button;
    case facts::Class::TBitBtn:
        break;
    }
    return Kind::BitBtn;
}

// Zero-based place of the control in the expected tab sequence, or -1 for one that is not in it.
// The native tabPosition is compared with this result directly, so the toolkit has to report -1
// for such controls too.
int TabPosition(const char* name)
{
    // The step becomes a std::string so that the characters are compared; two const char* would
    // compare addresses.
    const auto found = std::ranges::find_if(
        facts::kTabSequence, [name](const char* step) { return std::string(step) == name; });
    return found == std::end(facts::kTabSequence)
        ? -1
        : static_cast<int>(found - std::begin(facts::kTabSequence));
}

// The base class is constructed first, so the application already has its headless toolkit when
// CreateForm runs. The nullptr initialiser of `form` also runs before the constructor's body and
// cannot overwrite the pointer stored there.
class NativeControls : public unittest::WithApplication {
protected:
    NativeControls() { app.CreateForm(form); }
    TForm1* form = nullptr;
};

TEST_F(NativeControls, OneForEachComponentInTheOrderOfTheDescription)
{
    const auto& controls = WindowOf(*form).Controls();
    // Fatal, because the loop indexes kControls with positions of the native list and would read
    // past its end if the sizes differed.
    ASSERT_EQ(controls.size(), std::size(facts::kControls));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const facts::Control& expected = facts::kControls[i];
        const comp::headless::Control& native = controls[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(native.component->Name.ToUtf8(), expected.name);
        EXPECT_EQ(native.kind, KindOf(expected.type));
        EXPECT_EQ(native.parent->Name.ToUtf8(), expected.parent);
        EXPECT_EQ(native.font.Name.ToUtf8(), expected.font.name);
        EXPECT_EQ(native.font.Height, expected.font.height);
        EXPECT_EQ(native.font.Style.Contains(comp::TFontStyle::fsBold), expected.font.bold);
        EXPECT_EQ(native.font.Style.Contains(comp::TFontStyle::fsItalic), expected.font.italic);
        // The facts are read as two colours: whatever is not Navy has to be clWindowText.
        EXPECT_EQ(native.font.Color,
            expected.font.color == facts::Color::Navy ? comp::TColor::clNavy
                                                      : comp::TColor::clWindowText);
        EXPECT_EQ(native.ownFont, !expected.parentFont);
        // Labels size themselves to their text; everything else keeps its stored size.
        EXPECT_EQ(native.sizeToText, expected.type == facts::Class::TLabel);
        EXPECT_EQ(native.tabPosition, TabPosition(expected.name));
        // Plain buttons and bit buttons both carry a button record; for every other class the
        // pointer has to be null.
        EXPECT_EQ(native.button != nullptr,
            expected.type == facts::Class::TButton || expected.type == facts::Class::TBitBtn);
    }
}

TEST_F(NativeControls, TabMovesThroughTheSequenceOfTheWindow)
{
    std::vector<std::string> sequence;
    for (const comp::TWinControl* control : WindowOf(*form).TabSequence())
        sequence.push_back(control->Name.ToUtf8());
    // Comparing the whole vectors catches a missing, surplus or repeated stop as well as a wrong
    // order.
    EXPECT_EQ(sequence,
        std::vector<std::string>(std::begin(facts::kTabSequence), std::end(facts::kTabSequence)));
}

TEST_F(NativeControls, TheWindowsOnlyHeadingIsItsPanel)
{
    for (const comp::headless::Control& native : WindowOf(*form).Controls()) {
        SCOPED_TRACE(native.component->Name.ToUtf8());
        // Equality works both ways: each panel has to be a heading, and nothing else may be one.
        EXPECT_EQ(native.heading, native.kind == Kind::Panel);
    }
}

// A form with a panel of each sort: one that shows only its caption, one that holds a control,
// one without a caption.
class TPanelsForm : public comp::TForm {
public:
    TPanelsForm() { comp::LoadForm(*this, kDescription, "PANELSFORM", Bindings); }

    comp::TPanel* Titled = nullptr;
    comp::TPanel* Holding = nullptr;
    comp::TPanel* Blank = nullptr;
    comp::TButton* Btn = nullptr;

    // Defined below the class, where TPanelsForm is complete and pointers to its members can be
    // named.
    static const comp::FormBindings<TPanelsForm> Bindings;
    static constexpr const char* kDescription = R"(TPanelsForm PanelsForm {
    TPanel Titled {
        Caption = "Kapitel"
    }
    TPanel Holding {
        Caption = "Kapitel"
        TButton Btn {
        }
    }
    TPanel Blank {
    }
}
)";
};

// Each string has to match a component's name in the description, as it ties that component to the
// member the test dereferences. The order is free to differ: Btn stands last here, though the
// description nests it in Holding, ahead of Blank. Handlers is empty because the description names
// no events.
const comp::FormBindings<TPanelsForm> TPanelsForm::Bindings {
    .ClassName = "TPanelsForm",
    .Members = {
        comp::Member<&TPanelsForm::Titled>("Titled"),
        comp::Member<&TPanelsForm::Holding>("Holding"),
        comp::Member<&TPanelsForm::Blank>("Blank"),
        comp::Member<&TPanelsForm::Btn>("Btn"),
    },
    .Handlers = {},
};

TEST(Heading, IsAPanelThatShowsOnlyItsCaption)
{
    const TPanelsForm panels;
    // Titled and Holding have the same caption, so only the button inside Holding can make their
    // answers differ. Blank lacks the caption, and Btn is no panel.
    EXPECT_TRUE(comp::IsHeading(*panels.Titled));
    EXPECT_FALSE(comp::IsHeading(*panels.Holding));
    EXPECT_FALSE(comp::IsHeading(*panels.Blank));
    EXPECT_FALSE(comp::IsHeading(*panels.Btn));
}

// A control of the marks form, in `parent`.
template <class Control>
Control& Put(comp::TForm& form, comp::TWinControl& parent, const char* name, const char* caption,
    TColor color = TColor::clBtnFace)
{
    // Ownership goes to the form, whatever `parent` is; the parent only decides where the control
    // sits. The returned reference is good for as long as the form keeps the control.
    Control& control = form.Insert(std::make_unique<Control>());
    control.Name = comp::Text::FromUtf8(name);
    control.Caption = comp::Text::FromUtf8(caption);
    control.Color = color;
    control.SetParent(&parent);
    return control;
}

// A form whose containers have colours of their own, and whose captions carry '&' marks.
comp::TForm& BuildMarksForm(comp::TForm& form)
{
    form.Color = TColor::clWindow;
    Put<comp::TLabel>(form, form, "OnForm", "A && B &C");
    auto& white = Put<comp::TPanel>(form, form, "White", "&Kopf", TColor::clWhite);
    Put<comp::TLabel>(form, white, "InPanel", "&Zahl");
    Put<comp::TButton>(form, white, "Btn", "A && B &C");
    auto& navy = Put<comp::TGroupBox>(form, form, "Navy", "&Gruppe && mehr", TColor::clNavy);
    Put<comp::TLabel>(form, navy, "InGroup", "x&");
    auto& close = Put<comp::TBitBtn>(form, navy, "Close", "");
    // No loader runs for this form, so Loaded is called by hand, after Kind is set so that it sees
    // the kind. The empty caption passed to Put is expected to show as "Schließen".
    close.Kind = comp::TBitBtnKind::bkClose;
    close.Loaded();
    return form;
}

// BuildWindow asks for an event sink, but the tests on this fixture neither click nor close, so
// fixed answers are enough.
class IgnoredEvents final : public comp::FormEvents {
public:
    bool Click(comp::TButton& /*button*/) override { return false; }
    bool MayClick() const override { return false; }
    bool MayClose() const override { return true; }
    void Closed() override { }
};

// Each native control of the marks form, by its component's name.
class MarksControls : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, so `window` has to stay last: its
    // initialiser uses toolkit, form and events. It is then also destroyed first, while those
    // three still exist.
    MarksControls()
        : window(comp::BuildWindow(toolkit, BuildMarksForm(form), events))
    {
    }

    const comp::headless::Control& Of(const std::string& name) const
    {
        const auto& controls = toolkit.WindowOf(form)->Controls();
        const auto found = std::ranges::find_if(controls,
            [&](const comp::headless::Control& c) { return c.component->Name.ToUtf8() == name; });
        // An unknown name throws with that name in the message, where dereferencing the end
        // iterator would be undefined.
        if (found == controls.end())
            throw std::out_of_range(name);
        return *found;
    }

    comp::headless::Toolkit toolkit;
    comp::TForm form;
    IgnoredEvents events;
    std::unique_ptr<comp::NativeWindow> window;
};

TEST_F(MarksControls, ButtonsAndGroupBoxesShowTheirMarksLabelsAndPanelsTheirCaptionAsWritten)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::optional<char16_t> mnemonic;
        std::optional<std::size_t> at;
    };
    // The first four keep every '&'. For Btn, "&&" becomes one '&' and the mark before C goes, so
    // "A && B &C" shows as "A & B C". The position counts in the shown text: C is at 6 there,
    // though at 8 in the caption.
    const Case cases[] = {
        { "OnForm", u"A && B &C", std::nullopt, std::nullopt },
        { "White", u"&Kopf", std::nullopt, std::nullopt },
        { "InPanel", u"&Zahl", std::nullopt, std::nullopt },
        { "InGroup", u"x&", std::nullopt, std::nullopt },
        { "Btn", u"A & B C", u'C', 6 },
        { "Navy", u"Gruppe & mehr", u'G', 0 },
        { "Close", u"Schließen", u'S', 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const comp::CaptionParts& shown = Of(c.name).caption;
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.mnemonic, c.mnemonic);
        // Both sides are optionals, so a mnemonic at position 0, as in Navy and Close, stays
        // distinct from having none.
        EXPECT_EQ(shown.mnemonicAt, c.at);
    }
}

TEST_F(MarksControls, PanelsAndGroupBoxesFillThemselvesTheRestShowTheirParentsColour)
{
    struct Case {
        const char* name;
        TColor background;
        bool fills;
    };
    // Labels and buttons were given Put's default clBtnFace, yet the colour expected of them is
    // the container's: InPanel and Btn expect White's clWhite, OnForm the form's clWindow. Only
    // White and Navy expect their own colour, and only they fill.
    const Case cases[] = {
        { "OnForm", TColor::clWindow, false },
        { "White", TColor::clWhite, true },
        { "InPanel", TColor::clWhite, false },
        { "Btn", TColor::clWhite, false },
        { "Navy", TColor::clNavy, true },
        { "InGroup", TColor::clNavy, false },
        { "Close", TColor::clNavy, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(c.name).background, c.background);
        EXPECT_EQ(Of(c.name).fillsBackground, c.fills);
    }
}

TEST_F(NativeControls, TheWindowIsShownOnlyWhenTheApplicationRuns)
{
    EXPECT_FALSE(WindowOf(*form).Shown());
    // On the headless toolkit Run has to return by itself, or the check after it would not be
    // reached.
    app.Run();
    EXPECT_TRUE(WindowOf(*form).Shown());
}

} // namespace
