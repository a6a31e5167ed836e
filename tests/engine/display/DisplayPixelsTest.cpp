// What the window shows, read back from the X server: glyphs are drawn whole, a later character
// hides an earlier one in the same cell, and the frame shortcuts never change a pixel.
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"
#include "support/BusyFrame.hpp"
#include "support/WindowPixels.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using vqtest::composeBusyFrame;

using vq::DisplayManager;
using vq::Vector;
using vqtest::WindowPixels;

DisplayManager& display() {
    return DisplayManager::getInstance();
}

constexpr char firstPrintable = '!';
constexpr char lastPrintable = '~';
constexpr int slotsPerRow = 28;

// Each printable character gets a cell with two free cells between it and the next, so that
// its eight neighbours can be drawn around it.
Vector slotOf(char ch) {
    const int index = ch - firstPrintable;
    return Vector(static_cast<float>(2 + 4 * (index % slotsPerRow)),
                  static_cast<float>(2 + 4 * (index / slotsPerRow)));
}

std::string printable(char ch) {
    return std::string(1, ch);
}

// The display's clock in these tests: it stands still unless a test moves it, so that a slow
// frame never counts as a second without a redraw.
int64_t fakeNanos = 0;
int64_t fakeClock() {
    return fakeNanos;
}

class DisplayPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNanos = 5'000'000'000;
        vq::detail::DisplayManagerAccess::setClockSource(display(), fakeClock);
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(display().startUp(), 0) << display().getFailureReason();
    }
    void TearDown() override {
        vq::detail::DisplayManagerAccess::setClockSource(display(), nullptr);
        vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), true);
        display().setCustomColor(0);
        display().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }

    // Shows the frame composed so far and reads back what the window shows.
    static WindowPixels show() {
        display().swapBuffers();
        WindowPixels picture = WindowPixels::read();
        EXPECT_TRUE(picture.valid()) << "the window could not be read back";
        return picture;
    }
};

TEST_F(DisplayPixelsTest, EveryGlyphKeepsAllItsInkWhenItsNeighboursAreDrawnAfterIt) {
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        display().drawChar(slotOf(ch), ch, vq::White);
    }
    const WindowPixels alone = show();

    // Wide green neighbours on all eight sides, each drawn after the white character in the
    // middle; where they overlap it, its white turns green, so only its own white counts.
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        const Vector at = slotOf(ch);
        display().drawChar(at, ch, vq::White);
        for (const Vector step : {Vector(-1, -1), Vector(0, -1), Vector(1, -1), Vector(-1, 0),
                                  Vector(1, 0), Vector(-1, 1), Vector(0, 1), Vector(1, 1)}) {
            display().drawChar(at + step, step.y == 0 ? 'W' : '#', vq::Green);
        }
    }
    const WindowPixels surrounded = show();

    std::string cut;
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        const Vector at = slotOf(ch);
        const std::vector<int> ink =
            alone.whiteAround(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_FALSE(ink.empty()) << "no ink for '" << ch << "'";
        int lost = 0;
        for (int pixel : ink) {
            lost +=
                surrounded.whiteness(pixel % WindowPixels::width, pixel / WindowPixels::width) < 128
                    ? 1
                    : 0;
        }
        if (lost > 0) {
            cut += printable(ch) + " loses " + std::to_string(lost) + " of " +
                   std::to_string(ink.size()) + " pixels\n";
        }
    }
    EXPECT_EQ(cut, "");
}

TEST_F(DisplayPixelsTest, LaterCharacterInTheSameCellHidesAllOfTheEarlierOne) {
    // Over every printable character: a space, which must leave nothing, and an 'i', which must
    // look exactly as when drawn alone.
    for (const char later : {' ', 'i'}) {
        SCOPED_TRACE(std::string("later character '") + later + "'");
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            display().drawChar(slotOf(ch), later, vq::White);
        }
        const WindowPixels expected = show();
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            display().drawChar(slotOf(ch), ch, vq::Yellow);
            display().drawChar(slotOf(ch), later, vq::White);
        }
        const WindowPixels drawn = show();

        std::string leftOver;
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            const Vector at = slotOf(ch);
            const int row = static_cast<int>(at.y);
            // The cell and one cell around it.
            for (int x = static_cast<int>((at.x - 1) * WindowPixels::cellWidth);
                 x < static_cast<int>((at.x + 2) * WindowPixels::cellWidth); ++x) {
                for (int y = (row - 1) * 32; y < (row + 2) * 32; ++y) {
                    if (drawn.brightness(x, y) != expected.brightness(x, y)) {
                        leftOver += printable(ch) + " differs at pixel (" + std::to_string(x) +
                                    ", " + std::to_string(y) + ")\n";
                        x = 1 << 20;
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(leftOver, "");
    }
}

TEST_F(DisplayPixelsTest, ReusedAndRedrawnFramesShowTheFrameDrawnWhole) {
    vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), false);
    composeBusyFrame(0);
    const WindowPixels whole = show();
    ASSERT_TRUE(whole.valid());
    vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), true);

    composeBusyFrame(1);
    const WindowPixels other = show();
    EXPECT_GT(other.differences(whole), 0u);

    // Redrawn through the kept picture of the canvas, whose blending may round a channel the
    // other way.
    const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());
    composeBusyFrame(0);
    const WindowPixels redrawn = show();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);
    EXPECT_LE(redrawn.largestChannelDifference(whole), 1);

    const int64_t reused = vq::detail::DisplayManagerAccess::reusedFrameCount(display());
    composeBusyFrame(0);
    const WindowPixels kept = show();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::reusedFrameCount(display()), reused + 1);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);
    EXPECT_EQ(kept.differences(redrawn), 0u);
}

TEST_F(DisplayPixelsTest, SparseFramesWithShortcutsMatchTheWholeDraw) {
    // Few characters, so most background rectangles are left out or cut down.
    const auto compose = [] {
        display().drawText(Vector(3, 3), "W#W#W#\nmwm_|_", vq::Justification::Left, vq::Cyan);
        display().drawText(Vector(4, 3), "  ", vq::Justification::Left, vq::White);
        display().drawChar(Vector(60, 20), 'g', vq::Orange);
        display().drawChar(Vector(61, 20), ' ', vq::Orange);
        display().drawChar(Vector(59, 20), ' ', vq::Orange);
        display().drawChar(Vector(60, 21), 'Q', vq::Orange);
        display().drawChar(Vector(60, 19), '_', vq::Orange);
        display().drawChar(Vector(60.4f, 20), ' ', vq::Orange);
        display().drawChar(Vector(0, 0), 'A', vq::White);
    };
    vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), false);
    compose();
    const WindowPixels whole = show();
    vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), true);
    display().drawChar(Vector(1, 1), '.', vq::White);
    show();
    compose();
    EXPECT_EQ(show().differences(whole), 0u);
}

TEST_F(DisplayPixelsTest, UnchangedFrameIsKeptUntilASecondHasPassed) {
    const auto compose = [](int32_t color) {
        display().drawText(Vector(10, 10), "level time 1.2", vq::Justification::Left, color);
    };
    compose(vq::White);
    display().swapBuffers();
    const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());
    for (int i = 0; i < 5; ++i) {
        compose(vq::White);
        display().swapBuffers();
    }
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::reusedFrameCount(display()), 5);

    // One colour differs: drawn.
    compose(vq::Yellow);
    display().swapBuffers();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);

    // An empty frame after a full one is a change; the next empty one is not.
    display().swapBuffers();
    display().swapBuffers();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 2);

    // Until a second after the last redraw the picture is kept; then it is drawn again anyway.
    fakeNanos += 999'999'999;
    display().swapBuffers();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 2);
    fakeNanos += 1;
    display().swapBuffers();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 3);
}

// Handling the window's events between frames, as a game does, asks for no repaint by itself:
// once the new window has been shown and focused, an unchanged frame is kept.
TEST_F(DisplayPixelsTest, UnchangedFrameIsKeptWhileTheWindowsEventsAreHandled) {
    const auto frame = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (vq::detail::DisplayManagerAccess::pollEvent(display())) {
        }
        display().drawText(Vector(10, 10), "level time 1.2", vq::Justification::Left, vq::White);
        display().swapBuffers();
    };
    for (int settling = 0; settling < 10; ++settling) {
        frame();
    }
    const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());
    for (int kept = 0; kept < 10; ++kept) {
        frame();
    }
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws);
}

TEST_F(DisplayPixelsTest, WindowShownAgainIsRepaintedWithTheSameFrame) {
    const auto compose = [] {
        display().drawText(Vector(20, 5), "still here", vq::Justification::Left, vq::Green);
    };
    compose();
    const WindowPixels before = show();
    ASSERT_GT(before.inkIn(20, 5, 0, 0, 12.8f * 10, 32), 0);

    // Unmapping throws the window's content away; mapping it again asks for a repaint.
    sf::RenderWindow* window = vq::detail::DisplayManagerAccess::window(display());
    window->setVisible(false);
    window->setVisible(true);
    const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());
    WindowPixels after;
    for (int frame = 0;
         frame < 5 && vq::detail::DisplayManagerAccess::redrawCount(display()) == redraws;
         ++frame) {
        compose();
        after = show();
    }
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);
    EXPECT_EQ(after.differences(before), 0u);
}

} // namespace
