// The canvas in windows of other sizes, read back from the X server: glyphs rasterised at the
// scale shown stay whole inside their cells, cell backgrounds tile on whole pixels, a later
// character still hides an earlier one, the kept picture matches a frame drawn whole, a resize
// is drawn at once and letterboxed, and mouse positions map back to cells.
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/display/detail/NativeDisplay.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"
#include "support/BusyFrame.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using vqtest::composeBusyFrame;

using vq::DisplayManager;
using vq::Vector;

DisplayManager& display() {
    return DisplayManager::getInstance();
}

int64_t fakeNanos = 0;
int64_t fakeClock() {
    return fakeNanos;
}

// The part of the window that lies on the screen, read back with a connection of its own.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<vq::Rgba> pixels;

    bool valid() const { return width > 0 && pixels.size() == static_cast<size_t>(width) * height; }
    vq::Rgba at(int32_t x, int32_t y) const {
        if (!valid() || x < 0 || y < 0 || x >= width || y >= height) {
            return vq::Rgba{0, 0, 0, 255};
        }
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    int brightness(int32_t x, int32_t y) const {
        const vq::Rgba p = at(x, y);
        return std::max({p.r, p.g, p.b});
    }
    int whiteness(int32_t x, int32_t y) const {
        const vq::Rgba p = at(x, y);
        return std::min({p.r, p.g, p.b});
    }
};

// A pixel rectangle [left, right) x [top, bottom).
struct PixelBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

constexpr char firstPrintable = '!';
constexpr char lastPrintable = '~';
constexpr int slotsPerRow = 24;

// Slots three cells apart, so every character's eight neighbours fit around it, and all of them
// in the top-left 72 x 13 cells, which lie on a 1920 x 1080 screen even at scale 2.
Vector slotOf(char ch) {
    const int index = ch - firstPrintable;
    return Vector(static_cast<float>(2 + 3 * (index % slotsPerRow)),
                  static_cast<float>(2 + 3 * (index / slotsPerRow)));
}

class DisplayScaleTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        fakeNanos = 5'000'000'000;
        vq::detail::DisplayManagerAccess::setClockSource(display(), fakeClock);
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(display().startUp(), 0) << display().getFailureReason();
        std::string reason;
        ASSERT_TRUE(native.open(reason)) << reason;
        scale = GetParam();
        ASSERT_TRUE(resizeWindow(canvasPixels(1472), canvasPixels(960)));
        // The first frame takes the new size up.
        display().swapBuffers();
        ASSERT_FLOAT_EQ(display().getScale(), scale);
    }
    void TearDown() override {
        native.close();
        vq::detail::DisplayManagerAccess::setClockSource(display(), nullptr);
        vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), true);
        vq::detail::DisplayManagerAccess::setDrawInPlace(display(), true);
        display().setCustomColor(0);
        display().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }

    int32_t canvasPixels(float canvasLength) const {
        return static_cast<int32_t>(vq::detail::pixelEdge(canvasLength, scale));
    }

    // The whole pixels of a cell of the canvas as the window shows it at the top-left corner.
    PixelBox cellBox(float column, float row) const {
        return PixelBox{canvasPixels(12.8f * column), canvasPixels(32.0f * row),
                        canvasPixels(12.8f * (column + 1)), canvasPixels(32.0f * (row + 1))};
    }

    // Resizes the window with its own rectangle at the screen's top-left corner (a frame, where
    // the window system draws one, lies off the screen) and waits until the window system and
    // the library have both taken the size and the place in.
    bool resizeWindow(int32_t width, int32_t height) {
        sf::RenderWindow* window = vq::detail::DisplayManagerAccess::window(display());
        window->setPosition(sf::Vector2i(0, 0));
        window->setSize(sf::Vector2u(static_cast<unsigned>(width), static_cast<unsigned>(height)));
        bool moved = false;
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (vq::detail::DisplayManagerAccess::pollEvent(display())) {
            }
            const auto at = native.windowRect(vq::detail::nativeHandle(*window));
            if (at && !moved && (at->left != 0 || at->top != 0)) {
                window->setPosition(sf::Vector2i(-at->left, -at->top));
                moved = true;
                continue;
            }
            const sf::Vector2u size = window->getSize();
            if (attempt >= 5 && size.x == static_cast<unsigned>(width) &&
                size.y == static_cast<unsigned>(height) &&
                (!at || (at->left == 0 && at->top == 0))) {
                return true;
            }
        }
        return false;
    }

    Picture show() {
        display().swapBuffers();
        const sf::RenderWindow* window = vq::detail::DisplayManagerAccess::window(display());
        const vq::detail::DesktopSize screen = vq::detail::desktopSize();
        Picture picture;
        picture.width = std::min(static_cast<int32_t>(window->getSize().x), screen.width);
        picture.height = std::min(static_cast<int32_t>(window->getSize().y), screen.height);
        picture.pixels =
            native.readPixels(vq::detail::nativeHandle(*window), picture.width, picture.height);
        EXPECT_TRUE(picture.valid()) << "the window could not be read back";
        return picture;
    }

    vq::detail::NativeDisplay native;
    float scale = 1.0f;
};

TEST_P(DisplayScaleTest, EveryGlyphKeepsAllItsInkInsideItsCell) {
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        display().drawChar(slotOf(ch), ch, vq::White);
    }
    const Picture alone = show();

    // Green neighbours on all eight sides, drawn after the white character in the middle.
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        const Vector at = slotOf(ch);
        display().drawChar(at, ch, vq::White);
        for (const Vector step : {Vector(-1, -1), Vector(0, -1), Vector(1, -1), Vector(-1, 0),
                                  Vector(1, 0), Vector(-1, 1), Vector(0, 1), Vector(1, 1)}) {
            display().drawChar(at + step, step.y == 0 ? 'W' : '#', vq::Green);
        }
    }
    const Picture surrounded = show();

    std::string faults;
    for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
        const Vector at = slotOf(ch);
        const PixelBox cell = cellBox(at.x, at.y);
        const PixelBox around = cellBox(at.x - 1, at.y - 1);
        const PixelBox aroundEnd = cellBox(at.x + 1, at.y + 1);
        int ink = 0;
        int outside = 0;
        int lost = 0;
        for (int32_t y = around.top; y < aroundEnd.bottom; ++y) {
            for (int32_t x = around.left; x < aroundEnd.right; ++x) {
                const bool inCell =
                    x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
                if (alone.brightness(x, y) > 0 && !inCell) {
                    ++outside;
                }
                if (alone.whiteness(x, y) >= 128) {
                    ++ink;
                    lost += surrounded.whiteness(x, y) < 128 ? 1 : 0;
                }
            }
        }
        if (ink == 0) {
            faults += std::string("'") + ch + "' has no ink\n";
        }
        if (outside > 0) {
            faults += std::string("'") + ch + "' has " + std::to_string(outside) +
                      " pixels outside its cell\n";
        }
        if (lost > 0) {
            faults += std::string("'") + ch + "' loses " + std::to_string(lost) + " of " +
                      std::to_string(ink) + " pixels to its neighbours\n";
        }
    }
    EXPECT_EQ(faults, "");
}

TEST_P(DisplayScaleTest, CellBackgroundsTileOnWholePixelsWithoutGapOrOverlap) {
    for (int row = 0; row < DisplayManager::windowRows; ++row) {
        for (int column = 0; column < DisplayManager::windowColumns; ++column) {
            display().drawChar(Vector(static_cast<float>(column), static_cast<float>(row)), ' ',
                               vq::White);
        }
    }
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()),
              static_cast<size_t>(6 * DisplayManager::windowColumns * DisplayManager::windowRows));
    std::string faults;
    for (int row = 0; row < DisplayManager::windowRows; ++row) {
        for (int column = 0; column < DisplayManager::windowColumns; ++column) {
            const size_t first =
                6 * static_cast<size_t>(row * DisplayManager::windowColumns + column);
            const vq::detail::ComposedVertex topLeft =
                vq::detail::DisplayManagerAccess::vertexAt(display(), first);
            const vq::detail::ComposedVertex bottomRight =
                vq::detail::DisplayManagerAccess::vertexAt(display(), first + 5);
            const PixelBox cell = cellBox(static_cast<float>(column), static_cast<float>(row));
            // The cell to the right starts where this one ends, and the one below likewise.
            const PixelBox right = cellBox(static_cast<float>(column + 1), static_cast<float>(row));
            const PixelBox below = cellBox(static_cast<float>(column), static_cast<float>(row + 1));
            const bool whole = topLeft.x == std::floor(topLeft.x) &&
                               topLeft.y == std::floor(topLeft.y) &&
                               bottomRight.x == std::floor(bottomRight.x) &&
                               bottomRight.y == std::floor(bottomRight.y);
            if (!whole || topLeft.x != static_cast<float>(cell.left) ||
                topLeft.y != static_cast<float>(cell.top) ||
                bottomRight.x != static_cast<float>(right.left) ||
                bottomRight.y != static_cast<float>(below.top)) {
                faults += "cell (" + std::to_string(column) + ", " + std::to_string(row) +
                          ") spans " + std::to_string(topLeft.x) + ".." +
                          std::to_string(bottomRight.x) + " x " + std::to_string(topLeft.y) + ".." +
                          std::to_string(bottomRight.y) + "\n";
            }
        }
    }
    EXPECT_EQ(faults, "");
    // The last cell ends where the canvas and, here, the window end.
    const vq::detail::ComposedVertex last = vq::detail::DisplayManagerAccess::vertexAt(
        display(), vq::detail::DisplayManagerAccess::vertexCount(display()) - 1);
    EXPECT_EQ(last.x, static_cast<float>(canvasPixels(1472)));
    EXPECT_EQ(last.y, static_cast<float>(canvasPixels(960)));
    vq::detail::DisplayManagerAccess::discardFrame(display());
}

TEST_P(DisplayScaleTest, LaterCharacterInTheSameCellHidesAllOfTheEarlierOne) {
    for (const char later : {' ', 'i'}) {
        SCOPED_TRACE(std::string("later character '") + later + "'");
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            display().drawChar(slotOf(ch), later, vq::White);
        }
        const Picture expected = show();
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            display().drawChar(slotOf(ch), ch, vq::Yellow);
            display().drawChar(slotOf(ch), later, vq::White);
        }
        const Picture drawn = show();
        std::string leftOver;
        for (char ch = firstPrintable; ch <= lastPrintable; ++ch) {
            const Vector at = slotOf(ch);
            const PixelBox from = cellBox(at.x - 1, at.y - 1);
            const PixelBox to = cellBox(at.x + 1, at.y + 1);
            int differing = 0;
            for (int32_t y = from.top; y < to.bottom; ++y) {
                for (int32_t x = from.left; x < to.right; ++x) {
                    differing += drawn.at(x, y) == expected.at(x, y) ? 0 : 1;
                }
            }
            if (differing > 0) {
                leftOver +=
                    std::string("'") + ch + "' leaves " + std::to_string(differing) + " pixels\n";
            }
        }
        EXPECT_EQ(leftOver, "");
    }
}

// The largest difference in any channel of any pixel.
int largestDifference(const Picture& one, const Picture& other) {
    int largest = one.pixels.size() == other.pixels.size() ? 0 : 255;
    for (size_t i = 0; i < one.pixels.size() && i < other.pixels.size(); ++i) {
        const vq::Rgba a = one.pixels[i];
        const vq::Rgba b = other.pixels[i];
        largest =
            std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    return largest;
}

// Changed frames, shown through the kept picture or drawn in place in the window's back buffer,
// against the same frames drawn whole. Going through the kept picture may round blending by
// 1/255; in place the same rectangles are drawn onto the same pixels, so nothing may differ.
TEST_P(DisplayScaleTest, ChangedFramesMatchTheFrameDrawnWhole) {
    struct Way {
        const char* name;
        bool inPlace;
        int tolerance;
    };
    for (const Way way : {Way{"through the kept picture", false, 1}, Way{"in place", true, 0}}) {
        SCOPED_TRACE(way.name);
        vq::detail::DisplayManagerAccess::setDrawInPlace(display(), way.inPlace);
        vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), false);
        composeBusyFrame(0);
        const Picture whole = show();
        ASSERT_TRUE(whole.valid());
        vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), true);
        if (way.inPlace && !vq::detail::DisplayManagerAccess::drawsInPlace(display())) {
            GTEST_SKIP() << "this GL driver cannot copy parts of the back buffer to the screen";
        }
        EXPECT_EQ(vq::detail::DisplayManagerAccess::drawsInPlace(display()), way.inPlace);

        // All cells drawn, then most of them changed, then one.
        composeBusyFrame(1);
        EXPECT_GT(largestDifference(show(), whole), 1);
        composeBusyFrame(0);
        EXPECT_LE(largestDifference(show(), whole), way.tolerance);
        composeBusyFrame(0);
        display().drawChar(Vector(60, 15), 'Q', vq::Cyan);
        const Picture oneChanged = show();
        composeBusyFrame(0);
        const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());
        EXPECT_LE(largestDifference(show(), whole), way.tolerance);
        EXPECT_GT(largestDifference(oneChanged, whole), 1);
        EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);

        // A sparse frame: the changed cells go back to background.
        display().drawText(Vector(3, 3), "W#W#W#\nmwm_|_", vq::Justification::Left, vq::Cyan);
        display().drawChar(Vector(60.4f, 20), 'g', vq::Orange);
        const Picture sparse = show();
        // A few cells here and there, far apart: each reaches the screen.
        display().drawText(Vector(3, 3), "W#W#W#\nmwm_|_", vq::Justification::Left, vq::Cyan);
        display().drawChar(Vector(60.4f, 20), 'g', vq::Orange);
        display().drawChar(Vector(0, 0), '@', vq::Yellow);
        display().drawChar(Vector(70, 12), '%', vq::Red);
        display().drawText(Vector(10, 8), "ab\ncd", vq::Justification::Left, vq::Green);
        const Picture scattered = show();
        vq::detail::DisplayManagerAccess::setFrameShortcuts(display(), false);
        display().drawText(Vector(3, 3), "W#W#W#\nmwm_|_", vq::Justification::Left, vq::Cyan);
        display().drawChar(Vector(60.4f, 20), 'g', vq::Orange);
        EXPECT_LE(largestDifference(show(), sparse), way.tolerance);
        display().drawText(Vector(3, 3), "W#W#W#\nmwm_|_", vq::Justification::Left, vq::Cyan);
        display().drawChar(Vector(60.4f, 20), 'g', vq::Orange);
        display().drawChar(Vector(0, 0), '@', vq::Yellow);
        display().drawChar(Vector(70, 12), '%', vq::Red);
        display().drawText(Vector(10, 8), "ab\ncd", vq::Justification::Left, vq::Green);
        EXPECT_LE(largestDifference(show(), scattered), way.tolerance);
    }
}

TEST_P(DisplayScaleTest, MousePositionsMapBackToTheSameCells) {
    const vq::detail::CanvasPlacement placed =
        vq::detail::placeCanvas(canvasPixels(1472), canvasPixels(960), 1472, 960);
    const Vector cell =
        display().cellAtWindowPixel(placed.left + static_cast<int32_t>(std::lround(64 * scale)),
                                    placed.top + static_cast<int32_t>(std::lround(48 * scale)));
    EXPECT_EQ(cell, Vector(5.0f, 1.5f));
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayScaleTest, ::testing::Values(0.75f, 1.0f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Appended rather than "x" + ...: g++ 12 at -O3 reports a false
                             // overlap (-Wrestrict) in the inlined operator+.
                             std::string name = std::to_string(static_cast<int>(info.param * 100));
                             name.insert(name.begin(), 'x');
                             return name;
                         });

// The strokes of a glyph that a reader tells apart: along one pixel row of its cell, runs of
// ink (white at least inkLevel) with a pixel darker than gapLevel between each two. The most
// any row of the cell shows.
int strokesOf(const Picture& picture, const PixelBox& cell) {
    constexpr int inkLevel = 160;
    constexpr int gapLevel = 96;
    int most = 0;
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
        int strokes = 0;
        bool inInk = false;
        bool gapSince = true;
        for (int32_t x = cell.left; x < cell.right; ++x) {
            if (picture.whiteness(x, y) >= inkLevel) {
                if (!inInk && gapSince) {
                    ++strokes;
                }
                inInk = true;
                gapSince = false;
            } else {
                inInk = false;
                gapSince = gapSince || picture.brightness(x, y) < gapLevel;
            }
        }
        most = std::max(most, strokes);
    }
    return most;
}

// The letters whose strokes lie closest together, with the strokes a row across each shows at
// scale 1: the three legs of m, the arms of w and W, the sides of M, the ring and the a inside @,
// the two bars of #.
struct StrokeCase {
    char ch;
    int strokes;
};
constexpr StrokeCase strokeCases[] = {{'m', 3}, {'w', 3}, {'M', 2}, {'W', 3}, {'@', 3}, {'#', 2}};

// From the scale a window opens at on a 1366 x 768 screen (0.75, or a little less below a panel)
// up to just under the canvas's own size, and at the large scales, every stroke stays apart from
// the next: a letter never turns into a block. At scales 1 and 1.25 the emboldened glyphs of the
// canvas's own size leave one gap of "m" half covered.
class GlyphStrokesTest : public DisplayScaleTest {};

TEST_P(GlyphStrokesTest, NarrowLettersKeepAGapBetweenTheirStrokes) {
    for (const StrokeCase& c : strokeCases) {
        display().drawChar(slotOf(c.ch), c.ch, vq::White);
    }
    const Picture picture = show();
    ASSERT_TRUE(picture.valid());
    std::string faults;
    for (const StrokeCase& c : strokeCases) {
        const Vector at = slotOf(c.ch);
        const int strokes = strokesOf(picture, cellBox(at.x, at.y));
        if (strokes < c.strokes) {
            faults += std::string("'") + c.ch + "' shows " + std::to_string(strokes) + " of " +
                      std::to_string(c.strokes) + " strokes apart\n";
        }
    }
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(Scales, GlyphStrokesTest,
                         ::testing::Values(0.75f, 0.8125f, 0.875f, 0.9375f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             std::string name =
                                 std::to_string(static_cast<int>(std::lround(info.param * 100)));
                             name.insert(name.begin(), 'x');
                             return name;
                         });

// A window of other proportions: the canvas keeps its own, centred between bars of background,
// and the frame after the resize is drawn even though it is composed as before.
TEST(DisplayResizeTest, ResizedWindowIsLetterboxedAndRedrawnAtOnce) {
    fakeNanos = 5'000'000'000;
    vq::detail::DisplayManagerAccess::setClockSource(display(), fakeClock);
    ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
    ASSERT_EQ(display().startUp(), 0) << display().getFailureReason();
    vq::detail::NativeDisplay native;
    std::string reason;
    ASSERT_TRUE(native.open(reason)) << reason;
    const auto compose = [] {
        for (int row = 0; row < DisplayManager::windowRows; ++row) {
            display().drawText(Vector(0, static_cast<float>(row)), std::string(115, '#'),
                               vq::Justification::Left, vq::White);
        }
    };
    compose();
    display().swapBuffers();
    compose();
    display().swapBuffers();
    const int64_t redraws = vq::detail::DisplayManagerAccess::redrawCount(display());

    sf::RenderWindow* window = vq::detail::DisplayManagerAccess::window(display());
    window->setPosition(sf::Vector2i(0, 0));
    window->setSize(sf::Vector2u(1800, 600));
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (vq::detail::DisplayManagerAccess::pollEvent(display())) {
        }
    }
    ASSERT_EQ(window->getSize(), sf::Vector2u(1800, 600));
    compose();
    display().swapBuffers();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::redrawCount(display()), redraws + 1);
    EXPECT_FLOAT_EQ(display().getScale(), 0.625f);

    const std::vector<vq::Rgba> pixels =
        native.readPixels(vq::detail::nativeHandle(*window), 1800, 600);
    ASSERT_EQ(pixels.size(), 1800u * 600u);
    // The canvas spans 920 x 600 pixels from x = 440; the bars beside it stay background, and
    // its first and last columns of cells both show ink.
    int barInk = 0;
    int firstColumnInk = 0;
    int lastColumnInk = 0;
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 1800; ++x) {
            const vq::Rgba p = pixels[static_cast<size_t>(y) * 1800 + static_cast<size_t>(x)];
            const int bright = std::max({p.r, p.g, p.b});
            if (x < 440 || x >= 1360) {
                barInk += bright > 0 ? 1 : 0;
            } else if (x < 448) {
                firstColumnInk += bright >= 128 ? 1 : 0;
            } else if (x >= 1352) {
                lastColumnInk += bright >= 128 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(barInk, 0);
    EXPECT_GT(firstColumnInk, 0);
    EXPECT_GT(lastColumnInk, 0);
    // The mouse over the left bar lies left of the grid.
    EXPECT_LT(display().cellAtWindowPixel(100, 100).x, 0.0f);

    native.close();
    vq::detail::DisplayManagerAccess::setClockSource(display(), nullptr);
    display().shutDown();
    vq::CameraManager::getInstance().shutDown();
}

// Full screen: borderless, as large as the desktop, letterboxed the same way; and back.
TEST(DisplayResizeTest, FullScreenCoversTheDesktopAndSwitchesBack) {
    ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
    ASSERT_EQ(display().startUp(), 0) << display().getFailureReason();
    const sf::Vector2u windowed = vq::detail::DisplayManagerAccess::window(display())->getSize();
    display().setFullScreen(true);
    EXPECT_FALSE(display().isFullScreen());
    display().swapBuffers();
    EXPECT_TRUE(display().isFullScreen());
    const vq::detail::DesktopSize desktop = vq::detail::desktopSize();
    sf::RenderWindow* window = vq::detail::DisplayManagerAccess::window(display());
    EXPECT_EQ(window->getSize(), sf::Vector2u(static_cast<unsigned>(desktop.width),
                                              static_cast<unsigned>(desktop.height)));
    display().drawChar(Vector(1, 1), 'A', vq::White);
    display().swapBuffers();
    EXPECT_FLOAT_EQ(display().getScale(),
                    vq::detail::placeCanvas(desktop.width, desktop.height, 1472, 960).scale);

    display().setFullScreen(false);
    display().swapBuffers();
    EXPECT_FALSE(display().isFullScreen());
    EXPECT_EQ(vq::detail::DisplayManagerAccess::window(display())->getSize(), windowed);
    display().shutDown();
    vq::CameraManager::getInstance().shutDown();
}

} // namespace
