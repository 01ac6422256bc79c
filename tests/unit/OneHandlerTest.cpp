// One handler at a time: while a box is open, no input of a window starts a handler or closes a
// form, whichever road it takes, and the inputs work again once the box is closed. The headless
// toolkit's inputs are a user's clicks on the native controls and requests to close the window.
#include "TForm1.h"
#include "TestSupport.h"
#include "WindowFacts.h"
#include "headless/HeadlessToolkit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using unittest::Box;
using unittest::ErrorBox;

class OneHandlerAtATime : public unittest::WithApplication,
                          public ::testing::WithParamInterface<facts::Demonstration> {
protected:
    OneHandlerAtATime() { app.CreateForm(form); }

    // While each box is open, the user tries every button and the close box; what got through.
    void TryEverythingWhileABoxIsOpen()
    {
        presenter->OnBox = [this](const Box&) {
            comp::headless::Window& window = WindowOf(*form);
            for (const facts::Control& control : facts::kControls) {
                if (control.handler && window.Click(control.name))
                    gotThrough.push_back(control.name);
            }
            if (window.RequestClose())
                gotThrough.push_back("close box");
            form->Close();
            if (window.IsClosed())
                gotThrough.push_back("Close()");
        };
    }

    TForm1* form = nullptr;
    std::vector<std::string> gotThrough;
};

TEST_P(OneHandlerAtATime, NothingStartsOrClosesWhileTheButtonsBoxesAreOpen)
{
    TryEverythingWhileABoxIsOpen();
    ASSERT_TRUE(WindowOf(*form).Click(GetParam().button));

    // Exactly the button's own boxes, and nothing the tries would have shown.
    const std::size_t expected = GetParam().information ? 1 : GetParam().messages.size();
    EXPECT_EQ(presenter->Boxes.size(), expected);
    EXPECT_EQ(gotThrough, std::vector<std::string> {});
    EXPECT_FALSE(app.Terminated());
    EXPECT_FALSE(app.BoxOpen());

    // Once the box is closed, the next input is new and runs.
    presenter->OnBox = nullptr;
    EXPECT_TRUE(WindowOf(*form).Click("BtnAufRufenCbR"));
    ASSERT_EQ(presenter->Boxes.size(), expected + 1);
    EXPECT_EQ(presenter->Boxes.back().text, "15");
    EXPECT_TRUE(WindowOf(*form).RequestClose());
    EXPECT_TRUE(app.Terminated());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, OneHandlerAtATime, ::testing::ValuesIn(facts::kDemonstrations),
    [](const auto& test) { return std::string(test.param.button); });

// Alt+S and a click typed right after it: the window closes first, and the click the toolkit
// still had queued must not start a handler in a program that is ending.
class OnceTheApplicationEnds : public OneHandlerAtATime { };

TEST_F(OnceTheApplicationEnds, NoQueuedClickStartsAHandler)
{
    app.Terminate();
    for (const facts::Control& control : facts::kControls) {
        if (control.handler) {
            EXPECT_FALSE(WindowOf(*form).Click(control.name)) << control.name;
        }
    }
    EXPECT_TRUE(presenter->Boxes.empty());
}

class WhileAnErrorBoxIsOpen : public OneHandlerAtATime { };

TEST_F(WhileAnErrorBoxIsOpen, NothingStartsOrClosesEither)
{
    TryEverythingWhileABoxIsOpen();
    app.Dispatch([] { throw std::runtime_error("kaputt"); });
    ASSERT_EQ(presenter->Boxes.size(), 1u);
    EXPECT_EQ(presenter->Boxes.front(),
        ErrorBox(presenter->Boxes.front().caption, presenter->Boxes.front().text));
    EXPECT_EQ(gotThrough, std::vector<std::string> {});
    EXPECT_FALSE(app.Terminated());
}

TEST_F(WhileAnErrorBoxIsOpen, ABoxThatFailsToShowLeavesNoneCountedOpen)
{
    presenter->OnBox = [](const Box&) { throw std::runtime_error("keine Anzeige"); };
    EXPECT_THROW(comp::ShowMessage("Hallo"), std::runtime_error);
    EXPECT_FALSE(app.BoxOpen());
    presenter->OnBox = nullptr;
    EXPECT_TRUE(WindowOf(*form).Click("BtnSummeAusDrei1"));
    EXPECT_EQ(presenter->Boxes.back().text, facts::MessagesOf("BtnSummeAusDrei1").front());
}

TEST_F(WhileAnErrorBoxIsOpen, EveryRoadWorksWithNoBoxOpen)
{
    comp::headless::Window& window = WindowOf(*form);
    for (const facts::Demonstration& demonstration : facts::kDemonstrations)
        EXPECT_TRUE(window.Click(demonstration.button)) << demonstration.button;
    EXPECT_FALSE(app.Terminated());
    // The close button closes the window through the same gate, and ends the application.
    EXPECT_TRUE(window.Click(facts::kCloseButton));
    EXPECT_TRUE(window.IsClosed());
    EXPECT_TRUE(app.Terminated());
    // A closed window takes no more clicks.
    EXPECT_FALSE(window.Click("BtnSummeAusDrei1"));
}

} // namespace
