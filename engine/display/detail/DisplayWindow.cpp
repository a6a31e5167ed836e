#include "engine/display/detail/DisplayWindow.hpp"

#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vq::detail {

namespace {

// Room the window leaves on the screen for its title bar and panels when the window manager
// does not say where they are, and for the title bar when it does.
constexpr int32_t marginAcross = 16;
constexpr int32_t marginDown = 48;
constexpr int32_t titleBarAllowance = 32;
// How long a new window waits for the window manager to say how large its frame is.
constexpr int32_t frameWaitMillis = 500;

// Where a window of the canvas's proportions opens: the largest size whose window and frame fit
// where windows may go, centred there with its frame. In window pixels of the screen, the
// window's own rectangle inside the frame.
NativeDisplay::PixelRect openingRect(const NativeDisplay& native,
                                     const NativeDisplay::FrameExtents& frame) {
    const DesktopSize desktop = desktopSize();
    NativeDisplay::PixelRect room{0, 0, desktop.width, desktop.height};
    int32_t availableWidth = desktop.width - marginAcross;
    int32_t availableHeight = desktop.height - marginDown;
    // Without a work area there is no window manager to frame the window either.
    NativeDisplay::FrameExtents around;
    if (const auto area = native.workArea()) {
        room = *area;
        around = frame;
        availableWidth = area->width - frame.left - frame.right;
        availableHeight = area->height - frame.top - frame.bottom;
    }
    const float scale =
        openingScale(availableWidth, availableHeight, DisplayManager::windowWidthPixels,
                     DisplayManager::windowHeightPixels);
    const auto width = static_cast<int32_t>(
        pixelEdge(static_cast<float>(DisplayManager::windowWidthPixels), scale));
    const auto height = static_cast<int32_t>(
        pixelEdge(static_cast<float>(DisplayManager::windowHeightPixels), scale));
    const int32_t outerWidth = width + around.left + around.right;
    const int32_t outerHeight = height + around.top + around.bottom;
    return NativeDisplay::PixelRect{
        room.left + std::max(0, (room.width - outerWidth) / 2) + around.left,
        room.top + std::max(0, (room.height - outerHeight) / 2) + around.top, width, height};
}

// Moves the open window so that its own rectangle (inside the frame) starts at the given screen
// pixel. Window managers differ in whether a move places the window or its frame there, so the
// place reached is read back and the move corrected once.
void moveWindowTo(sf::RenderWindow& window, const NativeDisplay& native, int32_t left,
                  int32_t top) {
    window.setPosition(sf::Vector2i(left, top));
    const uint64_t handle = nativeHandle(window);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto at = native.windowRect(handle);
        if (!at) {
            return;
        }
        if (at->left == left && at->top == top) {
            return;
        }
        // The window manager may still be handling the move: wait for the window to get there
        // or to settle somewhere else.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto settled = native.windowRect(handle);
        if (settled && settled->left == at->left && settled->top == at->top && attempt >= 2) {
            window.setPosition(sf::Vector2i(2 * left - at->left, 2 * top - at->top));
            return;
        }
    }
}

} // namespace

DisplayWindow::DisplayWindow() : frameGuess{0, 0, titleBarAllowance, 0} {}

DisplayWindow::~DisplayWindow() = default;

void DisplayWindow::close() {
    if (window && window->isOpen()) {
        window->close();
    }
    window.reset();
    nativeDisplay.close();
}

bool DisplayWindow::open(const std::string& title, bool borderless, bool keyRepeat) {
    const DesktopSize desktop = desktopSize();
    NativeDisplay::PixelRect rect{0, 0, desktop.width, desktop.height};
    const bool restoring = !borderless && windowedBefore.has_value();
    if (restoring) {
        rect = windowedBefore->rect;
    } else if (!borderless) {
        rect = openingRect(nativeDisplay, frameGuess);
    }
    std::unique_ptr<sf::RenderWindow> opened =
        openWindow(rect.width, rect.height, title, rect.left, rect.top, borderless);
    if (!opened) {
        return false;
    }
    if (window && window->isOpen()) {
        window->close();
    }
    window = std::move(opened);
    fitOut(borderless, restoring, keyRepeat);
    return true;
}

// Gives a new window what every window of the display has, and its place on the screen.
void DisplayWindow::fitOut(bool borderless, bool restoring, bool keyRepeat) {
    window->setMouseCursorVisible(false);
    window->setVerticalSyncEnabled(true);
    detail::setKeyRepeat(*window, keyRepeat);
    const uint64_t handle = nativeHandle(*window);
    nativeDisplay.setWindowClass(handle, windowClass);
    if (icon) {
        setWindowIcon(*window, *icon);
    }
    if (borderless) {
        nativeDisplay.askFullScreen(handle);
    } else {
        placeInFrame(restoring);
    }
    nativeDisplay.watch(handle);
    frontCopy = window->setActive(true) && nativeDisplay.canCopyToFront();
}

// Once the window manager has framed the new window, its frame is known: an opening window is
// sized and centred again so that window and frame fit where windows may go, and a window
// coming back from full screen returns to where it was, maximised again if it was.
void DisplayWindow::placeInFrame(bool restoring) {
    const uint64_t handle = nativeHandle(*window);
    const auto frame = nativeDisplay.frameExtents(handle, frameWaitMillis);
    if (restoring) {
        const WindowedState before = *windowedBefore;
        windowedBefore.reset();
        if (frame) {
            moveWindowTo(*window, nativeDisplay, before.rect.left, before.rect.top);
        }
        if (before.maximised) {
            nativeDisplay.askMaximised(handle);
        }
        return;
    }
    if (!frame) {
        return;
    }
    frameGuess = *frame;
    const NativeDisplay::PixelRect rect = openingRect(nativeDisplay, *frame);
    const sf::Vector2u now = window->getSize();
    if (static_cast<int32_t>(now.x) != rect.width || static_cast<int32_t>(now.y) != rect.height) {
        window->setSize(
            sf::Vector2u(static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height)));
    }
    moveWindowTo(*window, nativeDisplay, rect.left, rect.top);
}

void DisplayWindow::rememberWindowed() {
    const uint64_t handle = nativeHandle(*window);
    WindowedState state;
    const sf::Vector2u now = window->getSize();
    const sf::Vector2i position = window->getPosition();
    state.rect = nativeDisplay.windowRect(handle).value_or(NativeDisplay::PixelRect{
        position.x, position.y, static_cast<int32_t>(now.x), static_cast<int32_t>(now.y)});
    state.maximised = nativeDisplay.isMaximised(handle);
    windowedBefore = state;
}

void DisplayWindow::setIcon(std::unique_ptr<sf::Image> image) {
    icon = std::move(image);
    if (window) {
        setWindowIcon(*window, *icon);
    }
}

void DisplayWindow::setWindowClass(const std::string& name) {
    windowClass = name;
    if (window) {
        nativeDisplay.setWindowClass(nativeHandle(*window), name);
    }
}

void DisplayWindow::setKeyRepeat(bool enabled) {
    if (window) {
        detail::setKeyRepeat(*window, enabled);
    }
}

sf::Vector2u DisplayWindow::size() const {
    return window->getSize();
}

bool DisplayWindow::takeNewSize(int32_t& width, int32_t& height) {
    const sf::Vector2u now = window->getSize();
    if (isFollowed(now)) {
        return false;
    }
    width = static_cast<int32_t>(now.x);
    height = static_cast<int32_t>(now.y);
    followedWidth = width;
    followedHeight = height;
    return true;
}

void DisplayWindow::forgetFollowedSize() {
    followedWidth = -1;
    followedHeight = -1;
}

} // namespace vq::detail
