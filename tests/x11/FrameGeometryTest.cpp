// Placing a framed window: the frame's sides, scaling between Qt's pixels and the server's, the
// client size for a wanted outer size, and when a window is framed, settled or given up on.
#include "x11/FrameGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace comp::x11;

// Each table's cases are printed by their name.
template <class Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

TEST(FrameGeometry, ExtentsAreTheSidesBetweenClientAndFrame)
{
    // A title bar of 30 pixels and borders of 5, QRect's right and bottom being inclusive.
    const QRect outer(100, 100, 610, 440);
    const QRect client(105, 130, 600, 405);
    const Extents extents = ExtentsBetween(client, outer);
    EXPECT_EQ(extents, (Extents { 5, 5, 30, 5 }));
    EXPECT_EQ(extents.Size(), outer.size() - client.size());
    EXPECT_EQ(ExtentsBetween(client, client), Extents {});
}

TEST(FrameGeometry, BorderWidensTheRectangleOnEverySide)
{
    EXPECT_EQ(WithBorder(QPoint(10, 20), QSize(100, 50), 2), QRect(8, 18, 104, 54));
    EXPECT_EQ(WithBorder(QPoint(10, 20), QSize(100, 50), 0), QRect(10, 20, 100, 50));
}

TEST(FrameGeometry, ScalingRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(Scaled(QSize(3, 5), 1.5), QSize(5, 8));
    EXPECT_EQ(Scaled(QPoint(-3, 4), 1.5), QPoint(-5, 6));
    EXPECT_EQ(Scaled(QSize(1365, 1171), 0.5), QSize(683, 586));
}

TEST(FrameGeometry, ScreenScalesFromItsOwnCorner)
{
    // A second screen right of a first one 1920 pixels wide, its panel 30 pixels high at the
    // top: scaled by 2, its corner stays where the device pixels put it, its work area doubles.
    const QRect whole(1920, 0, 1280, 1024);
    const QRect work(1920, 30, 1280, 994);
    EXPECT_EQ(ScreenIn(whole, whole, 2), QRect(1920, 0, 2560, 2048));
    EXPECT_EQ(ScreenIn(whole, work, 2), QRect(1920, 60, 2560, 1988));
    EXPECT_EQ(ScreenIn(whole, work, 1), work);
}

struct ClientCase {
    const char* name;
    std::optional<QSize> outer;
    QSize extra;
    double ratio;
    QSize client;
    QSize expected;
};

class WantedClientSize : public ::testing::TestWithParam<ClientCase> { };

TEST_P(WantedClientSize, LeavesTheFrameItsRoom)
{
    const ClientCase& c = GetParam();
    EXPECT_EQ(WantedClient(c.outer, c.extra, c.ratio, c.client), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, WantedClientSize,
    ::testing::Values(ClientCase { "no_outer_size_keeps_the_client", std::nullopt, QSize(10, 35), 1,
                          QSize(300, 200), QSize(300, 200) },
        ClientCase { "unframed", QSize(682, 585), QSize(0, 0), 1, QSize(1, 1), QSize(682, 585) },
        ClientCase { "framed", QSize(682, 585), QSize(10, 35), 1, QSize(1, 1), QSize(672, 550) },
        ClientCase {
            "framed_at_two", QSize(682, 585), QSize(10, 36), 2, QSize(1, 1), QSize(1354, 1134) },
        // Qt sizes in whole device-independent pixels: an odd frame leaves the client even.
        ClientCase { "odd_frame_at_two", QSize(682, 585), QSize(11, 37), 2, QSize(1, 1),
            QSize(1354, 1134) }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FrameGeometry, QtGeometryPutsTheClientInsideTheFrame)
{
    EXPECT_EQ(
        QtGeometry(QPoint(0, 0), QPoint(171, 91), Extents { 5, 5, 30, 5 }, QSize(672, 550), 1),
        QRect(176, 121, 672, 550));
    // On a second screen at scale 2: device pixels from the screen's corner become half as many
    // of Qt's.
    EXPECT_EQ(QtGeometry(QPoint(1920, 0), QPoint(2000, 100), Extents { 2, 2, 40, 2 },
                  QSize(1354, 1134), 2),
        QRect(1961, 70, 677, 567));
}

struct FramedCase {
    const char* name;
    Frame frame;
    bool managed;
    bool framed;
};

class Framed : public ::testing::TestWithParam<FramedCase> { };

TEST_P(Framed, OnlyOnceTheManagerFramedIt)
{
    const FramedCase& c = GetParam();
    EXPECT_EQ(IsFramed(c.frame, c.managed), c.framed);
}

constexpr QRect kClient(105, 130, 600, 405);
constexpr QRect kOuter(100, 100, 610, 440);

INSTANTIATE_TEST_SUITE_P(Windows, Framed,
    ::testing::Values(FramedCase { "unmapped", { kClient, kOuter, false, true }, true, false },
        FramedCase { "mapped_not_yet_framed", { kClient, kClient, true, false }, true, false },
        FramedCase { "framed", { kClient, kOuter, true, false }, true, true },
        // A manager that draws no frame says so by announcing extents of nothing.
        FramedCase { "frameless_but_announced", { kClient, kClient, true, true }, true, true },
        // Minimising and restoring, openbox draws the frame shrinking towards the bottom of the
        // screen and growing back, around the client it leaves as it is: such a frame, which
        // does not hold its client, is no frame to size the window by.
        FramedCase { "frame_drawn_smaller_while_restored",
            { QRect(633, 1186, 680, 560), QRect(632, 1166, 130, 20), true, true }, true, false },
        FramedCase { "frame_cutting_into_the_client",
            { kClient, kOuter.adjusted(0, 0, 0, -10), true, true }, true, false },
        FramedCase { "no_manager", { kClient, kClient, true, false }, false, true },
        FramedCase { "no_manager_unmapped", { kClient, kClient, false, false }, false, false }),
    [](const auto& test) { return std::string(test.param.name); });

struct JudgeCase {
    const char* name;
    Frame frame;
    std::optional<Frame> corrected;
    int corrections;
    Verdict expected;
};

class Judgement : public ::testing::TestWithParam<JudgeCase> { };

constexpr int kMost = 3;
const QSize kWantedClient = kClient.size();
const QPoint kWantedTopLeft = kOuter.topLeft();
const Frame kRight { kClient, kOuter, true, true };
// Placed 40 pixels too far right, as a manager that kept its own idea of the place.
const Frame kWrong { kClient.translated(40, 0), kOuter.translated(40, 0), true, true };
const Frame kResized { kClient.adjusted(0, 0, 20, 0), kOuter.adjusted(0, 0, 20, 0), true, true };

TEST_P(Judgement, CorrectsTheManagerButNotTheUser)
{
    const JudgeCase& c = GetParam();
    EXPECT_EQ(Judge(c.frame, kWantedClient, kWantedTopLeft, c.corrected, c.corrections, kMost),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, Judgement,
    ::testing::Values(JudgeCase { "right_at_once", kRight, std::nullopt, 0, Verdict::Settled },
        JudgeCase { "right_after_the_last_correction", kRight, kWrong, kMost, Verdict::Settled },
        JudgeCase { "wrong_at_first", kWrong, std::nullopt, 0, Verdict::Correct },
        JudgeCase { "wrong_size_at_first", kResized, std::nullopt, 0, Verdict::Correct },
        JudgeCase { "still_as_before_the_correction", kWrong, kWrong, 1, Verdict::Correct },
        JudgeCase { "refused_too_often", kWrong, kWrong, kMost, Verdict::Leave },
        // Changed since the correction, but not to what was asked: someone else moved it.
        JudgeCase { "moved_by_the_user", kWrong, kResized, 1, Verdict::Leave }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
