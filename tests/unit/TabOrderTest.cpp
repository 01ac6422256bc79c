// The order in which Tab moves through a form: the main window's, and small hand-built trees
// for ties, unset places and containers.
#include "core/TabOrder.h"
#include "TForm1.h"
#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Turns the controls into their names, so that a failed comparison prints readable text instead of
// addresses.
std::vector<std::string> Names(const std::vector<comp::TWinControl*>& sequence)
{
    std::vector<std::string> names;
    for (const comp::TWinControl* control : sequence)
        names.push_back(control->Name.ToUtf8());
    return names;
}

TEST(TabSequence, OfTheMainWindow)
{
    const TForm1 form;
    EXPECT_EQ(Names(comp::TabSequence(form)),
        std::vector<std::string>(std::begin(facts::kTabSequence), std::end(facts::kTabSequence)));
}

// A form whose controls are placed by hand, in the order the test adds them.
class HandBuilt : public ::testing::Test {
protected:
    // Every control is handed to the form, even one nested in a panel; the parent alone decides
    // where it stands in the tree. The reference stays usable for as long as the form keeps the
    // control.
    template <class T> T& Add(comp::TWinControl& parent, const char* name, comp::Integer tabOrder)
    {
        T& control = form.Insert(std::make_unique<T>());
        control.Name = comp::Text::FromUtf8(name);
        control.SetParent(&parent);
        // A type that is not derived from TWinControl has its tabOrder argument dropped, so the
        // same helper can add such controls too.
        if constexpr (std::is_base_of_v<comp::TWinControl, T>)
            control.TabOrder = tabOrder;
        return control;
    }
    std::vector<std::string> Sequence() const { return Names(comp::TabSequence(form)); }

    comp::TForm form;
};

TEST_F(HandBuilt, TabOrderDecidesOverCreationOrder)
{
    Add<comp::TButton>(form, "C", 2);
    Add<comp::TButton>(form, "A", 0);
    Add<comp::TButton>(form, "B", 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string> { "A", "B", "C" }));
}

TEST_F(HandBuilt, TiesKeepCreationOrder)
{
    // Place 0 is shared by Y and W, place 1 by X and Z; within each pair the one added first
    // leads.
    Add<comp::TButton>(form, "X", 1);
    Add<comp::TButton>(form, "Y", 0);
    Add<comp::TButton>(form, "Z", 1);
    Add<comp::TButton>(form, "W", 0);
    EXPECT_EQ(Sequence(), (std::vector<std::string> { "Y", "W", "X", "Z" }));
}

TEST_F(HandBuilt, UnsetTabOrderKeepsCreationOrder)
{
    // The value -1 stands for a place that was not set.
    Add<comp::TButton>(form, "Erster", -1);
    Add<comp::TButton>(form, "Zweiter", -1);
    Add<comp::TButton>(form, "Dritter", -1);
    EXPECT_EQ(Sequence(), (std::vector<std::string> { "Erster", "Zweiter", "Dritter" }));
}

TEST_F(HandBuilt, ContainersWithoutTabStopContributeTheirChildrenInTheirPlace)
{
    // The form's places are Vorher 0, Pnl 1 and Nachher 2, so all that Pnl holds comes between the
    // two buttons. Inside it Grp leads with 0 and gives G1, then P2 with 1. P1 was added third,
    // which puts it at index 2, after P2.
    Add<comp::TButton>(form, "Vorher", 0);
    auto& panel = Add<comp::TPanel>(form, "Pnl", 1);
    Add<comp::TButton>(panel, "P2", 1);
    auto& group = Add<comp::TGroupBox>(panel, "Grp", 0);
    Add<comp::TButton>(group, "G1", 0);
    Add<comp::TButton>(panel, "P1", -1); // unset: its place among the panel's windowed children
    Add<comp::TButton>(form, "Nachher", 2);
    // The panel must be no tab stop by default, or its own name would belong in the sequence.
    EXPECT_FALSE(panel.TabStop);
    EXPECT_EQ(Sequence(), (std::vector<std::string> { "Vorher", "G1", "P2", "P1", "Nachher" }));
}

TEST_F(HandBuilt, OnlyWindowedControlsWithTabStopTakeTheFocus)
{
    Add<comp::TLabel>(form, "Lbl", 0);
    // With place 0 this button would come first; clearing TabStop takes it out altogether.
    auto& off = Add<comp::TButton>(form, "Aus", 0);
    off.TabStop = false;
    auto& panel = Add<comp::TPanel>(form, "Pnl", 1);
    // A container that is a tab stop comes itself first, then its children, then its next sibling.
    panel.TabStop = true;
    Add<comp::TButton>(panel, "Innen", 0);
    Add<comp::TButton>(form, "An", 2);
    EXPECT_EQ(Sequence(), (std::vector<std::string> { "Pnl", "Innen", "An" }));
}

TEST_F(HandBuilt, EmptyFormHasNoSequence)
{
    EXPECT_TRUE(Sequence().empty());
}

} // namespace
