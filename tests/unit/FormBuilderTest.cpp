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
#include <string>
#include <vector>

namespace {

using comp::headless::Kind;

// Translates the class named in the facts into the kind the headless toolkit should report.
// TBitBtn leaves the switch through its break and shares the final return, so there is a value on
// every path; with no default label, a compiler can still warn about an enumerator that has no
// case.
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

// Gives the zero-based place of a name in kTabSequence, or -1 when the sequence does not hold it.
// The first entry gives 0, the third gives 2. The result is compared directly with the toolkit's
// tabPosition, so a control outside the sequence must report -1 there too.
int TabPosition(const char* name)
{
    // The entries are C strings, so one side is made a std::string; a plain == would compare
    // addresses instead of characters.
    const auto found = std::ranges::find_if(
        facts::kTabSequence, [name](const char* step) { return std::string(step) == name; });
    return found == std::end(facts::kTabSequence)
        ? -1
        : static_cast<int>(found - std::begin(facts::kTabSequence));
}

class NativeControls : public unittest::WithApplication {
protected:
    // The base class, and app with it, is constructed first, and form is already null when this
    // body runs, so CreateForm has the last word on the pointer.
    NativeControls() { app.CreateForm(form); }
    TForm1* form = nullptr;
};

TEST_F(NativeControls, OneForEachComponentInTheOrderOfTheDescription)
{
    const auto& controls = WindowOf(*form).Controls();
    // Has to be an assertion: the loop indexes both tables with the same i, and a longer list of
    // controls would read past the facts.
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
        EXPECT_EQ(native.font.Color,
            expected.font.color == facts::Color::Navy ? comp::TColor::clNavy
                                                      : comp::TColor::clWindowText);
        EXPECT_EQ(native.ownFont, !expected.parentFont);
        // Labels size themselves to their text; everything else keeps its stored size.
        EXPECT_EQ(native.sizeToText, expected.type == facts::Class::TLabel);
        EXPECT_EQ(native.tabPosition, TabPosition(expected.name));
        // A bit button is a TButton as well, so both classes must fill this pointer, and panels,
        // group boxes and labels must leave it null.
        EXPECT_EQ(native.button != nullptr,
            expected.type == facts::Class::TButton || expected.type == facts::Class::TBitBtn);
    }
}

TEST_F(NativeControls, TabMovesThroughTheSequenceOfTheWindow)
{
    std::vector<std::string> sequence;
    for (const comp::TWinControl* control : WindowOf(*form).TabSequence())
        sequence.push_back(control->Name.ToUtf8());
    // Comparing whole vectors catches a missing or additional stop as well as a wrong order.
    EXPECT_EQ(sequence,
        std::vector<std::string>(std::begin(facts::kTabSequence), std::end(facts::kTabSequence)));
}

TEST_F(NativeControls, TheWindowsOnlyHeadingIsItsPanel)
{
    for (const comp::headless::Control& native : WindowOf(*form).Controls()) {
        SCOPED_TRACE(native.component->Name.ToUtf8());
        EXPECT_EQ(native.heading, native.kind == Kind::Panel);
    }
}

// A form with a panel of each sort: one that shows only its caption, one that holds a control,
// one without a caption.
class TPanelsForm : public comp::TForm {
public:
    // The default member initializers run before this body, so the nulls are in place first and
    // the pointers that loading binds are not overwritten.
    TPanelsForm() { comp::LoadForm(*this, kDescription, "PANELSFORM", Bindings); }

    comp::TPanel* Titled = nullptr;
    comp::TPanel* Holding = nullptr;
    comp::TPanel* Blank = nullptr;
    comp::TButton* Btn = nullptr;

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

// The names have to agree with the description: the loader reports a component without a member as
// well as a member without a component. Handlers is empty because the description sets no event.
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

// Titled and Holding have the same caption, so the button inside Holding alone makes the
// difference. Blank fails for want of a caption, and Btn because it is not a panel.
TEST(Heading, IsAPanelThatShowsOnlyItsCaption)
{
    const TPanelsForm panels;
    EXPECT_TRUE(comp::IsHeading(*panels.Titled));
    EXPECT_FALSE(comp::IsHeading(*panels.Holding));
    EXPECT_FALSE(comp::IsHeading(*panels.Blank));
    EXPECT_FALSE(comp::IsHeading(*panels.Btn));
}

TEST_F(NativeControls, TheWindowIsShownOnlyWhenTheApplicationRuns)
{
    // CreateForm has already built the window at this point; showing it is left to Run.
    EXPECT_FALSE(WindowOf(*form).Shown());
    app.Run();
    EXPECT_TRUE(WindowOf(*form).Shown());
}

} // namespace
