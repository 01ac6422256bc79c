// The click handlers of the main window and how buttons raise them: each button shows exactly
// its boxes; a close button closes its form instead of raising OnClick.
#include "InfoConfig.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "WindowFacts.h"
#include "core/Loader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using unittest::Box;
using unittest::DialogBox;
using unittest::MessageBox;

class Handlers : public unittest::WithApplication { };

// Searches the form's components by name. The result is null both when no component has the name
// and when the one found is not a TButton; a TBitBtn passes the cast because it derives from
// TButton. The form keeps ownership of the button.
comp::TButton* ButtonNamed(const TForm1& form, std::string_view name)
{
    for (const auto& component : form.Components()) {
        if (component->Name.ToUtf8() == name)
            return dynamic_cast<comp::TButton*>(component.get());
    }
    return nullptr;
}

// Leaves out the demonstrations marked as information, since the parameterized test expects plain
// message boxes; the information dialog has a test of its own below.
std::vector<facts::Demonstration> MessageButtons()
{
    std::vector<facts::Demonstration> buttons;
    for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
        if (!demonstration.information)
            buttons.push_back(demonstration);
    }
    return buttons;
}

// Handlers already brings in the GoogleTest fixture base, so the parameter comes from
// WithParamInterface; TestWithParam would add a second testing::Test.
class MainWindowButton : public Handlers,
                         public ::testing::WithParamInterface<facts::Demonstration> { };

TEST_P(MainWindowButton, ShowsExactlyItsBoxesCaptionedWithTheTitle)
{
    TForm1* form = nullptr;
    app.CreateForm(form);
    std::vector<Box> expected;
    for (const char* text : GetParam().messages)
        expected.push_back(MessageBox(kTitle, text));
    comp::TButton* button = ButtonNamed(*form, GetParam().button);
    // Stops here when the facts name a button the form does not have, before the pointer is used.
    ASSERT_NE(button, nullptr);

    button->Click();
    EXPECT_EQ(presenter->Boxes, expected);
    // A second click shows the same again: no state is left behind.
    button->Click();
    // The copy is needed because a vector must not be given iterators into itself as the range to
    // insert. With two boxes for one click, expected grows to four.
    const std::vector<Box> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(presenter->Boxes, expected);
    EXPECT_FALSE(app.Terminated());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowButton, ::testing::ValuesIn(MessageButtons()),
    [](const auto& test) { return std::string(test.param.button); });

TEST_F(Handlers, InformationButtonShowsOneInformationDialogWithOk)
{
    TForm1* form = nullptr;
    app.CreateForm(form);
    form->BitBtnInformation->Click();

    ASSERT_EQ(presenter->Boxes.size(), 1u);
    const Box& box = presenter->Boxes.front();
    EXPECT_EQ(box.caption, facts::kInformationCaption);
    // The expected box borrows this box's own caption and text, so the comparison settles the
    // dialog type and the buttons. The caption and the text are checked by the lines around it.
    EXPECT_EQ(box,
        DialogBox(box.caption, box.text, comp::TMsgDlgType::mtInformation,
            comp::TMsgDlgButtons { comp::TMsgDlgBtn::mbOK }));
    EXPECT_EQ(box.text, InformationText().ToUtf8());
    EXPECT_FALSE(app.Terminated());
}

TEST(InformationText, HasNineLinesSeparatedByCarriageReturns)
{
    const std::string text = InformationText().ToUtf8();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::vector<std::string> lines;
    // Splits the text by hand: n separators give n + 1 lines, and an empty line between two
    // separators is kept. On the last round end is npos, so end - start is a huge count that
    // substr cuts down to the rest of the text.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(comp::LineBreak, start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string author(InfoAuthor.Utf8());
    const std::string contact(InfoContact.Utf8());
    // The expected lines are built from the same two constants the program shows, so changing
    // those values does not break the test.
    EXPECT_EQ(lines, facts::InformationLines(author, contact));
    // Without these two checks, an empty value would match itself in the comparison above and go
    // unnoticed.
    EXPECT_FALSE(author.empty());
    EXPECT_FALSE(contact.empty());
}

TEST_F(Handlers, CloseButtonOfTheMainFormEndsTheApplicationWithoutABox)
{
    TForm1* form = nullptr;
    app.CreateForm(form);
    // The first form created becomes the main form, and the close button ends the application on
    // that account.
    ASSERT_EQ(app.MainForm(), form);
    EXPECT_FALSE(app.Terminated());
    form->BitBtnSchliessen->Click();
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(presenter->Boxes.empty());
}

// Both forms are of the same class and press the same button, so the different outcome can come
// only from which of them is the main form. Closing the main form afterwards shows that the
// application could still be ended.
TEST_F(Handlers, ClosingAFormThatIsNotTheMainFormLeavesTheApplicationRunning)
{
    TForm1* main = nullptr;
    app.CreateForm(main);
    TForm1* second = nullptr;
    app.CreateForm(second);
    ASSERT_EQ(app.MainForm(), main);
    second->BitBtnSchliessen->Click();
    EXPECT_FALSE(app.Terminated());
    main->BitBtnSchliessen->Click();
    EXPECT_TRUE(app.Terminated());
}

// A form with one bit button of each kind, each counting its OnClick.
class TKindsForm : public comp::TForm {
public:
    // Only declared here, because its body needs the description, which is defined further down.
    TKindsForm();

    comp::TPanel* Pnl = nullptr;
    comp::TBitBtn* BtnClose = nullptr;
    comp::TBitBtn* BtnHelp = nullptr;
    comp::TBitBtn* BtnCustom = nullptr;
    // Gets one entry for each OnClick raised, in the order of the clicks, so a test can check the
    // count, the order and the sender together.
    std::vector<comp::TObject*> Senders;

    void Count(comp::TObject* Sender) { Senders.push_back(Sender); }

    static const comp::FormBindings<TKindsForm> Bindings;
};

const comp::FormBindings<TKindsForm> TKindsForm::Bindings {
    .ClassName = "TKindsForm",
    .Members = {
        comp::Member<&TKindsForm::Pnl>("Pnl"),
        comp::Member<&TKindsForm::BtnClose>("BtnClose"),
        comp::Member<&TKindsForm::BtnHelp>("BtnHelp"),
        comp::Member<&TKindsForm::BtnCustom>("BtnCustom"),
    },
    .Handlers = { { "Count", &TKindsForm::Count } },
};

// All three buttons name the same handler, the close button included, so an empty Senders after
// its click means that OnClick was held back and not that none was set. BtnClose sits inside a
// panel, so closing has to reach the form through a parent that is not the form. BtnCustom sets no
// Kind and thereby stands for the default.
constexpr const char* kKindsForm = R"(TKindsForm KindsForm {
    TPanel Pnl {
        TBitBtn BtnClose {
            Kind = bkClose
            OnClick = Count
        }
    }
    TBitBtn BtnHelp {
        Kind = bkHelp
        OnClick = Count
    }
    TBitBtn BtnCustom {
        OnClick = Count
    }
}
)";

TKindsForm::TKindsForm()
{
    comp::LoadForm(*this, kKindsForm, "KINDSFORM", Bindings);
}

class BitButtons : public Handlers {
protected:
    BitButtons()
    {
        // The form is the application's main form, so that closing it ends the application.
        app.CreateForm(form);
    }
    TKindsForm* form = nullptr;
};

TEST_F(BitButtons, CloseKindClosesItsFormInsteadOfRaisingOnClick)
{
    form->BtnClose->Click();
    EXPECT_TRUE(form->Senders.empty());
    EXPECT_TRUE(app.Terminated());
}

TEST_F(BitButtons, HelpAndCustomKindsRaiseOnClickWithThemselvesAsSender)
{
    form->BtnHelp->Click();
    form->BtnCustom->Click();
    // Compares pointers, so the sender must be the very button that was clicked.
    EXPECT_EQ(form->Senders, (std::vector<comp::TObject*> { form->BtnHelp, form->BtnCustom }));
    EXPECT_FALSE(app.Terminated());
    EXPECT_TRUE(presenter->Boxes.empty());
}

} // namespace
