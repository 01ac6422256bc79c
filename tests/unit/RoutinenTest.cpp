// The demonstrated routines, their boxes recorded instead of shown.
#include "Routinen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using comp::Integer;
using comp::Text;

namespace {

using unittest::Box;
using unittest::MessageBox;

// MachWas1 takes its parameter by value, MachWas2 by reference: the difference it shows.
static_assert(std::is_same_v<decltype(&MachWas1), void (*)(Integer)>);
static_assert(std::is_same_v<decltype(&MachWas2), void (*)(Integer&)>);

// The two ends of the range, from which the wrap-around cases further down are built.
constexpr Integer kMax = std::numeric_limits<Integer>::max();
constexpr Integer kMin = std::numeric_limits<Integer>::min();

class Routinen : public unittest::WithApplication {
protected:
    // Builds the whole expected recording, so that one comparison checks the number of boxes,
    // their order, caption and text. A count of 0 gives an empty vector, which stands for no box
    // shown.
    std::vector<Box> Boxes(std::size_t count, const char* text) const
    {
        return std::vector<Box>(count, MessageBox(kTitle, text));
    }
};

// ---- TextAusgeben1 and TextAusgeben2 ----------------------------------------------------------

struct Repeat {
    // Signed, so the cases can ask for a negative number of boxes; the expected count is then 0,
    // as it is for 0 itself.
    Integer anzahl;
    std::size_t boxes;
};

void PrintTo(const Repeat& r, std::ostream* out)
{
    *out << "Anzahl " << r.anzahl;
}

class TextAusgeben : public Routinen, public ::testing::WithParamInterface<Repeat> { };

TEST_P(TextAusgeben, OneShowsHalloWeltAnzahlTimes)
{
    TextAusgeben1(GetParam().anzahl);
    EXPECT_EQ(presenter->Boxes, Boxes(GetParam().boxes, "Hallo, Welt!"));
}

TEST_P(TextAusgeben, TwoShowsItsTextAnzahlTimes)
{
    // The text mixes umlauts, a dash and the euro sign, so a conversion that loses a character on
    // the way to the box shows up here.
    TextAusgeben2(GetParam().anzahl, "Grüße – 5 €");
    EXPECT_EQ(presenter->Boxes, Boxes(GetParam().boxes, "Grüße – 5 €"));
}

// The smallest value is the sharpest case: a loop that took the count as unsigned, or counted
// until it met zero, would show a flood of boxes instead of none.
INSTANTIATE_TEST_SUITE_P(Routinen, TextAusgeben,
    ::testing::Values(Repeat { kMin, 0 }, Repeat { -1, 0 }, Repeat { 0, 0 }, Repeat { 1, 1 },
        Repeat { 3, 3 }, Repeat { 7, 7 }));

TEST_F(Routinen, TextAusgeben2ShowsAnEmptyTextAsAnEmptyBox)
{
    TextAusgeben2(1, "");
    EXPECT_EQ(presenter->Boxes, Boxes(1, ""));
}

TEST_F(Routinen, TextAusgeben2WorksOnItsOwnCopyOfTheText)
{
    Text message = "vorher";
    // While the first box is open, the caller's variable changes.
    presenter->OnBox = [&](const Box&) { message = "nachher"; };
    // The first box is recorded before OnBox changes the variable. If the routine read the
    // caller's variable again, boxes two and three would say "nachher".
    TextAusgeben2(3, message);
    EXPECT_EQ(presenter->Boxes, Boxes(3, "vorher"));
    // Proves that the change really took place while the routine ran; without it the test could
    // pass for nothing.
    EXPECT_EQ(message.ToUtf8(), "nachher");
}

// What a failing box throws.
class BoxFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST_F(Routinen, ExceptionFromABoxPassesThroughUnchangedAndStopsFurtherBoxes)
{
    const std::function<void()> calls[] = {
        [] { TextAusgeben1(5); },
        [] { TextAusgeben2(5, "Text"); },
    };
    for (const auto& call : calls) {
        // One presenter serves both rounds. With the two boxes of the first round left in, the
        // count would start at 3 and the throw at exactly 2 would not happen.
        presenter->Boxes.clear();
        presenter->OnBox = [this](const Box&) {
            // The presenter records a box before it calls OnBox, so a size of 2 means that the
            // second box is on show.
            if (presenter->Boxes.size() == 2)
                throw BoxFailure("Kasten kaputt");
        };
        try {
            call();
            ADD_FAILURE() << "the exception did not pass through";
        } catch (const BoxFailure& failure) {
            // Type and message must both arrive as thrown; a wrapped or translated exception ends
            // in the catch-all below.
            EXPECT_STREQ(failure.what(), "Kasten kaputt");
        } catch (...) {
            ADD_FAILURE() << "another exception came out";
        }
        // Five boxes were asked for; a third one would mean that the routine went on after the
        // failure.
        EXPECT_EQ(presenter->Boxes.size(), 2u);
    }
}

// ---- SummeAusDrei -----------------------------------------------------------------------------

struct Sum {
    Integer a, b, c, sum;
};

void PrintTo(const Sum& s, std::ostream* out)
{
    *out << "SummeAusDrei(" << s.a << ", " << s.b << ", " << s.c << ")";
}

class Summe : public Routinen, public ::testing::WithParamInterface<Sum> { };

TEST_P(Summe, AddsWrappingAroundAndShowsNothing)
{
    const auto [a, b, c, sum] = GetParam();
    EXPECT_EQ(SummeAusDrei(a, b, c), sum);
    EXPECT_TRUE(presenter->Boxes.empty());
}

// Sums are taken modulo the range: kMax + 1 gives kMin, and kMax + kMax + 2 is one full turn, so
// 0. The last two cases leave the range at the first addition and come back at the second.
INSTANTIATE_TEST_SUITE_P(Routinen, Summe,
    ::testing::Values(Sum { 3, 5, 9, 17 }, Sum { 0, 0, 0, 0 }, Sum { -1, -2, -3, -6 },
        Sum { 100, -100, 7, 7 }, Sum { kMax, 1, 0, kMin }, Sum { kMin, -1, 0, kMax },
        Sum { 0, kMax, 1, kMin }, Sum { kMax, kMax, 2, 0 }, Sum { kMin, kMin, 0, 0 },
        Sum { kMax, 1, -1, kMax }, Sum { kMin, -1, 1, kMin }));

// ---- MachWas1 and MachWas2 --------------------------------------------------------------------

TEST_F(Routinen, MachWas1LeavesTheCallersVariableAlone)
{
    Integer zahl = 5;
    MachWas1(zahl);
    EXPECT_EQ(zahl, 5);
    EXPECT_TRUE(presenter->Boxes.empty());
}

TEST_F(Routinen, MachWas2AddsTenToTheCallersVariable)
{
    Integer zahl = 5;
    MachWas2(zahl);
    EXPECT_EQ(zahl, 15);
    // The second call starts from the 15 the first one left, so a routine that merely assigned 15
    // would fail here.
    MachWas2(zahl);
    EXPECT_EQ(zahl, 25);
    EXPECT_TRUE(presenter->Boxes.empty());
}

struct Plus10 {
    Integer before, after;
};

void PrintTo(const Plus10& p, std::ostream* out)
{
    *out << "Wert " << p.before;
}

// Needs no application object, because MachWas2 shows no box.
class MachWas2Wraps : public ::testing::TestWithParam<Plus10> { };

TEST_P(MachWas2Wraps, WrapsAroundPastTheRange)
{
    Integer wert = GetParam().before;
    MachWas2(wert);
    EXPECT_EQ(wert, GetParam().after);
}

// For kMax - 5, five steps reach kMax, the sixth lands on kMin and four more give kMin + 4. From
// kMax itself the first step lands on kMin, hence kMin + 9.
INSTANTIATE_TEST_SUITE_P(Routinen, MachWas2Wraps,
    ::testing::Values(Plus10 { -10, 0 }, Plus10 { kMax - 10, kMax }, Plus10 { kMax - 5, kMin + 4 },
        Plus10 { kMax, kMin + 9 }, Plus10 { kMin, kMin + 10 }));

} // namespace
