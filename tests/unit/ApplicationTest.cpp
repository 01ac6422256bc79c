// The application object without a toolkit: one at a time, its title, ending it, and how it
// turns an exception that leaves a handler into an error box.
#include "core/Application.h"
#include "TestSupport.h"
#include "WindowFacts.h"
#include "core/Dialogs.h"
#include "core/Title.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using unittest::Box;
using unittest::DialogBox;
using unittest::ErrorBox;
using unittest::MessageBox;

// Runs the application object on a headless toolkit and checks its global pointer, title, forms
// and termination, and what becomes of an exception that leaves a handler. Tests on this fixture
// work with the inherited app, toolkit and presenter and read the boxes shown from
// presenter->Boxes. Tests that create or destroy the object themselves use plain TEST, because a
// second object throws while the fixture's one exists. The later tests start RunProgram with
// factories that throw and compare exit code and stderr, then ask the headless presenter for its
// answers.
class ApplicationObject : public unittest::WithApplication { };

TEST_F(ApplicationObject, IsTheProcesssApplicationWhileItExists)
{
    EXPECT_EQ(comp::Application, &app);
    EXPECT_FALSE(app.IsInitialized());
    EXPECT_EQ(app.MainForm(), nullptr);
}

TEST_F(ApplicationObject, SecondOneWhileOneExistsThrowsLogicError)
{
    // The failed construction must leave the global pointer alone; the next check would catch a
    // constructor that registered itself before it threw.
    EXPECT_THROW(comp::TApplication second(unittest::Headless()), std::logic_error);
    EXPECT_EQ(comp::Application, &app);
}

TEST(Application, AnotherOneCanFollowOnceTheFirstIsGone)
{
    {
        // The inner scope destroys this object before the second is built; the pointer must be
        // null again by then.
        comp::TApplication first(unittest::Headless());
        EXPECT_EQ(comp::Application, &first);
    }
    EXPECT_EQ(comp::Application, nullptr);
    comp::TApplication second(unittest::Headless());
    EXPECT_EQ(comp::Application, &second);
}

TEST(Application, TitleDefaultsToTheExecutablesName)
{
    // Directory and extension are dropped as well, so only UNITTESTS is left to become Unittests.
    const comp::TApplication app(unittest::Headless("/opt/demo/UNITTESTS.EXE"));
    // The toolkit tells the executable's path: its first letter stays, the later ones go small.
    EXPECT_EQ(app.Title.ToUtf8(), "Unittests");
}

TEST(Application, ShowsNoBoxesBeforeItHasAPresenter)
{
    const comp::TApplication app(unittest::Headless());
    EXPECT_THROW(comp::ShowMessage("Hallo"), std::logic_error);
}

TEST_F(ApplicationObject, TerminateBeforeRunEndsIt)
{
    EXPECT_FALSE(app.Terminated());
    app.Terminate();
    EXPECT_TRUE(app.Terminated());
}

TEST_F(ApplicationObject, FirstFormCreatedIsTheMainFormAndEachGetsItsWindow)
{
    comp::TForm* first = nullptr;
    comp::TForm* second = nullptr;
    // CreateForm writes the new form into the pointer it is given. The order of the two calls
    // matters, as the first one decides MainForm. The application owns the forms, so the test
    // deletes neither.
    app.CreateForm(first);
    app.CreateForm(second);
    EXPECT_EQ(app.MainForm(), first);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Owner(), &app);
    EXPECT_TRUE(first->HasWindow());
    EXPECT_TRUE(second->HasWindow());
    EXPECT_EQ(toolkit->Windows().size(), 2u);
}

TEST_F(ApplicationObject, DispatchRunsAHandlerThatSucceedsWithoutABox)
{
    int runs = 0;
    app.Dispatch([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(presenter->Boxes.empty());
}

TEST_F(ApplicationObject, DispatchShowsAnExceptionFromAHandlerInOneErrorBox)
{
    // Dispatch has to return normally here, as an exception that got past it would end the test
    // before the comparison. Comparing the whole vector checks the number of boxes, the caption
    // and the text at once.
    app.Dispatch([] { throw std::runtime_error("Division durch Null in „Rechnen“"); });
    EXPECT_EQ(presenter->Boxes,
        (std::vector<Box> { ErrorBox(kTitle, "Division durch Null in „Rechnen“") }));
}

TEST_F(ApplicationObject, DispatchShowsAnErrorBoxForAnExceptionOfAnyType)
{
    // An int carries no message, so the wording of the box is left open and only has to be
    // non-empty.
    app.Dispatch([] { throw 42; });
    // Stops the test when there is no box, since front() on an empty vector is undefined.
    ASSERT_EQ(presenter->Boxes.size(), 1u);
    // The expected box borrows the text that was shown, so this compares everything about the box
    // except its text.
    EXPECT_EQ(presenter->Boxes.front(), ErrorBox(kTitle, presenter->Boxes.front().text));
    EXPECT_EQ(presenter->Boxes.front().caption, kTitle);
    EXPECT_FALSE(presenter->Boxes.front().text.empty());
}

TEST_F(ApplicationObject, DispatchSurvivesAnErrorBoxThatFailsItself)
{
    presenter->OnBox = [](const Box&) { throw std::runtime_error("auch kaputt"); };
    // The capture must be open before Dispatch writes. The box that throws is still recorded once,
    // no second box follows for "auch kaputt", and stderr gets the handler's own "kaputt".
    testing::internal::CaptureStderr();
    app.Dispatch([] { throw std::runtime_error("kaputt"); });
    EXPECT_EQ(presenter->Boxes.size(), 1u);
    // The handler's error then goes where a program that cannot start writes its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kTitle) + ": kaputt\n");
}

TEST_F(ApplicationObject, ShowMessageIsCaptionedWithTheTitle)
{
    comp::ShowMessage("Hallo");
    // Changing the title between two messages proves that the caption is taken at each call and
    // not kept from the start.
    app.Title = comp::Text::FromUtf8("Neu");
    comp::ShowMessage("Welt");
    EXPECT_EQ(presenter->Boxes,
        (std::vector<Box> { MessageBox(kTitle, "Hallo"), MessageBox("Neu", "Welt") }));
}

struct DialogCase {
    comp::TMsgDlgType type;
    const char* caption;
};

// GoogleTest finds this by argument-dependent lookup and names the case by its caption in failure
// reports.
void PrintTo(const DialogCase& d, std::ostream* out)
{
    *out << d.caption;
}

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MessageDialog : public ApplicationObject,
                      public ::testing::WithParamInterface<DialogCase> { };

TEST_P(MessageDialog, IsCaptionedByItsTypeAndReturnsTheButtonChosen)
{
    // No is not the default of a Yes/No box, so mrNo can only come back if the presenter's answer
    // is passed through.
    presenter->Answer = comp::TModalResult::mrNo;
    const comp::TMsgDlgButtons buttons { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo };
    EXPECT_EQ(comp::MessageDlg("Frage?", GetParam().type, buttons, 0), comp::TModalResult::mrNo);
    EXPECT_EQ(presenter->Boxes,
        (std::vector<Box> { DialogBox(GetParam().caption, "Frage?", GetParam().type, buttons) }));
}

// These captions are not the icon names checked in BoxDescriptionTest: mtInformation is captioned
// "Informationen" but its icon is "Information", and mtConfirmation has "Bestätigen" against
// "Frage".
INSTANTIATE_TEST_SUITE_P(Dialogs, MessageDialog,
    ::testing::Values(DialogCase { comp::TMsgDlgType::mtWarning, "Warnung" },
        DialogCase { comp::TMsgDlgType::mtError, "Fehler" },
        DialogCase { comp::TMsgDlgType::mtInformation, "Informationen" },
        DialogCase { comp::TMsgDlgType::mtConfirmation, "Bestätigen" },
        DialogCase { comp::TMsgDlgType::mtCustom, "Prüfanwendung" }));

} // namespace

// ---- The one line of a program that cannot start ----------------------------------------------

namespace {

// What RunProgram wrote on stderr, and the exit code it gave.
std::pair<int, std::string> RunAndCaptureStderr(
    const std::function<std::unique_ptr<comp::Toolkit>()>& makeToolkit)
{
    testing::internal::CaptureStderr();
    const int code = comp::RunProgram(makeToolkit, [] {});
    return { code, testing::internal::GetCapturedStderr() };
}

TEST(RunProgram, WithoutADisplayWritesTheOneLineEverySystemWritesAndGivesOne)
{
    // The return type is spelled out because a lambda that only throws would deduce void and not
    // fit the std::function parameter.
    const auto [code, written] = RunAndCaptureStderr(
        []() -> std::unique_ptr<comp::Toolkit> { throw comp::NoDisplayError(); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(written, std::string("Demoprogramm: ") + facts::kNoDisplay + "\n");
    EXPECT_EQ(written, comp::ErrorLine("Demoprogramm", comp::NoDisplayError().what()))
        << "the line the Linux program writes itself";
}

TEST(RunProgram, AnyOtherErrorIsOneLineAfterTheProgramsNameToo)
{
    EXPECT_EQ(RunAndCaptureStderr(
                  []() -> std::unique_ptr<comp::Toolkit> { throw std::runtime_error("kaputt"); }),
        std::pair(1, std::string("Demoprogramm: kaputt\n")));
    // A thrown 17 has no what(), so a fixed text takes the place of the message while the exit
    // code stays 1.
    EXPECT_EQ(RunAndCaptureStderr([]() -> std::unique_ptr<comp::Toolkit> { throw 17; }),
        std::pair(1, std::string("Demoprogramm: unbekannter Fehler\n")));
}

// The headless toolkit's boxes answer as Enter would: with the described default button.
TEST(HeadlessBoxes, AnswerWithTheDefaultButton)
{
    comp::headless::Toolkit toolkit;
    const std::unique_ptr<comp::MessagePresenter> presenter = toolkit.CreatePresenter();
    comp::BoxDescription box = comp::DescribeDialog("Bestätigen", "Weiter?",
        comp::TMsgDlgType::mtConfirmation, { comp::TMsgDlgBtn::mbYes, comp::TMsgDlgBtn::mbNo });
    EXPECT_EQ(presenter->Show(box), comp::TModalResult::mrYes);
    // Index 1 is No in the order Yes, No. Only the index changes between the two calls, so the
    // different answer shows that Show reads it from the description.
    box.defaultButton = 1;
    EXPECT_EQ(presenter->Show(box), comp::TModalResult::mrNo);
}

} // namespace
