// What every toolkit must do with the main window, written once as tables of rows; each
// toolkit's test side links this file with its Probe. The facts come from the one table of the
// window's facts, the rows' answers, steps and keys from rows.json, which the browser and the
// outside tests run too.
#include "ConformanceRows.h"
#include "Probe.h"
#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace conformance {
namespace {

const facts::Control* ControlNamed(const std::string& name)
{
    for (const facts::Control& control : facts::kControls) {
        if (name == control.name)
            return &control;
    }
    return nullptr;
}

// A control's place in the window's client area: its stored place plus its parents'.
Place ClientPlace(const facts::Control& control)
{
    Place place { control.left, control.top, control.width, control.height };
    for (const facts::Control* parent = ControlNamed(control.parent); parent;
         parent = ControlNamed(parent->parent)) {
        place.left += parent->left;
        place.top += parent->top;
    }
    return place;
}

std::vector<Box> ExpectedBoxes(const facts::Demonstration& demonstration)
{
    if (!demonstration.information) {
        std::vector<Box> boxes;
        for (const char* message : demonstration.messages)
            boxes.push_back({ facts::kBoxCaption, message });
        return boxes;
    }
    const std::vector<std::string> lines
        = facts::InformationLines(DEMO_INFO_AUTHOR, DEMO_INFO_CONTACT);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + lines[i];
    return { { facts::kInformationCaption, text } };
}

const facts::Demonstration& DemonstrationOf(const std::string& button)
{
    for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
        if (button == demonstration.button)
            return demonstration;
    }
    throw std::logic_error("no demonstration of " + button);
}

const char* Named(rows::Target target)
{
    switch (target) {
    case rows::Target::CloseButton:
        return facts::kCloseButton;
    case rows::Target::Information:
        for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
            if (demonstration.information)
                return demonstration.button;
        }
        break;
    case rows::Target::FirstTabStop:
        return facts::kTabSequence[0];
    case rows::Target::None:
    case rows::Target::TabSequence:
        break;
    }
    throw std::logic_error("a target without one name");
}

bool NeedsKeyboard(const rows::Action& action)
{
    return action.step == rows::Step::Press || action.step == rows::Step::TabTo;
}

// Runs `actions` as a user would; those that need a keyboard are left out where the toolkit
// offers none.
void Perform(Probe& probe, const std::vector<rows::Action>& actions)
{
    for (const rows::Action& action : actions) {
        if (NeedsKeyboard(action) && !ToolkitAbilities().keyboard)
            continue;
        switch (action.step) {
        case rows::Step::Click:
            if (action.target == rows::Target::TabSequence) {
                for (const char* name : facts::kTabSequence)
                    probe.Click(name);
            } else {
                probe.Click(Named(action.target));
            }
            break;
        case rows::Step::CloseBox:
            probe.CloseWindow();
            break;
        case rows::Step::Press:
            probe.Press(action.key);
            break;
        case rows::Step::TabTo: {
            const std::string name = Named(action.target);
            for (std::size_t step = 0;
                 step < std::size(facts::kTabSequence) && probe.Focused() != name; ++step)
                probe.Press(Key::Tab);
            ASSERT_EQ(probe.Focused(), name);
            break;
        }
        }
    }
}

class Started : public ::testing::Test {
protected:
    void SetUp() override
    {
        probe = StartProgram();
        ASSERT_TRUE(probe);
        ASSERT_TRUE(probe->WindowShown());
    }

    std::unique_ptr<Probe> probe;
};

// One native control per fact, with its caption, at its place.

class NativeControl : public Started, public ::testing::WithParamInterface<facts::Control> { };

TEST_P(NativeControl, ShowsItsCaptionAtItsPlace)
{
    const facts::Control& control = GetParam();
    ASSERT_TRUE(probe->HasNative(control.name));
    EXPECT_EQ(probe->Caption(control.name), WithoutAcceleratorMark(control.caption));
    EXPECT_EQ(probe->FontOf(control.name),
        (ShownFont { -control.font.height, control.font.bold, control.font.italic }));
    const Place place = probe->PlaceOf(control.name);
    const Place stored = ClientPlace(control);
    if (control.type == facts::Class::TLabel) {
        // A label takes the size of its text in its font, which each toolkit measures.
        EXPECT_EQ(place.left, stored.left);
        EXPECT_EQ(place.top, stored.top);
        EXPECT_GT(place.width, 0);
        EXPECT_GT(place.height, 0);
    } else {
        EXPECT_EQ(place, stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, NativeControl, ::testing::ValuesIn(facts::kControls),
    [](const auto& row) { return std::string(row.param.name); });

// Every button's boxes, each answered in each way the toolkit offers.

struct BoxRow {
    facts::Demonstration demonstration;
    Answer answer;
};

void PrintTo(const BoxRow& row, std::ostream* out)
{
    *out << row.demonstration.button;
}

constexpr const char* kAnswerNames[] = { "Enter", "Escape", "Ok", "CloseBox" };

std::vector<BoxRow> BoxRows()
{
    const std::vector<Answer> answers
        = ToolkitAbilities().answers ? rows::kAnswers : std::vector { Answer::Ok };
    std::vector<BoxRow> rows;
    for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
        for (const Answer answer : answers)
            rows.push_back({ demonstration, answer });
    }
    return rows;
}

class Boxes : public Started, public ::testing::WithParamInterface<BoxRow> { };

TEST_P(Boxes, OneAfterAnotherEachAnsweredThenNoneMore)
{
    const BoxRow& row = GetParam();
    probe->AnswerBoxes({ row.answer }, {});
    probe->Click(row.demonstration.button);
    EXPECT_EQ(probe->Seen(), ExpectedBoxes(row.demonstration));
    EXPECT_EQ(probe->MostOpenAtOnce(), 1);
    EXPECT_TRUE(probe->WindowShown());
    EXPECT_FALSE(probe->Terminated());

    // Answered, the box leaves the window working: the same button shows the same again.
    probe->AnswerBoxes({ row.answer }, {});
    probe->Click(row.demonstration.button);
    EXPECT_EQ(probe->Seen(), ExpectedBoxes(row.demonstration));
}

INSTANTIATE_TEST_SUITE_P(Window, Boxes, ::testing::ValuesIn(BoxRows()), [](const auto& row) {
    return std::string(row.param.demonstration.button) + "_"
        + kAnswerNames[static_cast<int>(row.param.answer)];
});

// While a box is open nothing else starts: no click on any button of the window, the close
// button and the close box included, opens a box or closes the window.

class WhileABoxIsOpen : public Started,
                        public ::testing::WithParamInterface<facts::Demonstration> { };

TEST_P(WhileABoxIsOpen, NothingElseStarts)
{
    const facts::Demonstration& demonstration = GetParam();
    bool tried = false;
    probe->AnswerBoxes({ Answer::Ok }, [&] {
        if (tried)
            return;
        tried = true;
        Perform(*probe, rows::kWhileABoxIsOpen);
    });
    probe->Click(demonstration.button);
    EXPECT_TRUE(tried);
    EXPECT_EQ(probe->Seen(), ExpectedBoxes(demonstration));
    EXPECT_EQ(probe->MostOpenAtOnce(), 1);
    EXPECT_TRUE(probe->WindowShown());
    EXPECT_FALSE(probe->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Window, WhileABoxIsOpen, ::testing::ValuesIn(facts::kDemonstrations),
    [](const auto& row) { return std::string(row.param.button); });

// The roads that close the window end the application, and none shows a box.

std::vector<rows::Road> RoadRows()
{
    std::vector<rows::Road> roads;
    for (const rows::Road& road : rows::kClosing) {
        if (ToolkitAbilities().keyboard || std::ranges::none_of(road.steps, NeedsKeyboard))
            roads.push_back(road);
    }
    return roads;
}

class Closing : public Started, public ::testing::WithParamInterface<rows::Road> { };

TEST_P(Closing, EndsTheApplicationWithoutABox)
{
    probe->AnswerBoxes({ Answer::Ok }, {});
    Perform(*probe, GetParam().steps);
    EXPECT_FALSE(probe->WindowShown());
    EXPECT_TRUE(probe->Terminated());
    EXPECT_EQ(probe->Seen(), std::vector<Box> {});
}

INSTANTIATE_TEST_SUITE_P(Window, Closing, ::testing::ValuesIn(RoadRows()),
    [](const auto& row) { return std::string(row.param.name); });

// The keyboard: the focus at the start, the tab walk, the accelerators.

std::vector<rows::KeyRow> KeyRows()
{
    return ToolkitAbilities().keyboard ? rows::kKeyboard : std::vector<rows::KeyRow> {};
}

class Keyboard : public Started, public ::testing::WithParamInterface<rows::KeyRow> { };

TEST_P(Keyboard, Row)
{
    const rows::KeyRow& row = GetParam();
    if (row.walk) {
        const std::size_t steps = std::size(facts::kTabSequence);
        EXPECT_EQ(probe->Focused(), facts::kTabSequence[0]);
        for (std::size_t step = 1; step <= steps; ++step) {
            probe->Press(Key::Tab);
            EXPECT_EQ(probe->Focused(), facts::kTabSequence[step % steps]) << step;
        }
    }
    probe->AnswerBoxes({ row.answer }, {});
    Perform(*probe, row.steps);
    if (row.shows != rows::Target::None) {
        EXPECT_EQ(probe->Seen(), ExpectedBoxes(DemonstrationOf(Named(row.shows))));
        EXPECT_TRUE(probe->WindowShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Window, Keyboard, ::testing::ValuesIn(KeyRows()),
    [](const auto& row) { return std::string(row.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Keyboard);

} // namespace
} // namespace conformance
