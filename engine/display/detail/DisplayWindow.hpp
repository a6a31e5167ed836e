#pragma once

#include "engine/display/detail/NativeDisplay.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sf {
class Image;
class RenderWindow;
} // namespace sf

namespace vq::detail {

// The window's life: opening it where it fits on the screen, switching to full screen and back
// to the window as it was, and noticing when its size changes. What is drawn in it is the
// display manager's business.
class DisplayWindow {
public:
    DisplayWindow();
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    // Connects to the window system. False, with the reason in `reason`, when there is none.
    bool connect(std::string& reason) { return nativeDisplay.open(reason); }
    // Opens the window for windowed or full-screen (borderless) showing, replacing any open one
    // only once the new one is there. False when it cannot open; the old one then stays.
    bool open(const std::string& title, bool borderless, bool keyRepeat);
    // Closes the window and the connection.
    void close();
    // Remembers the open window's size, place and maximised state, to come back to when it
    // opens windowed again.
    void rememberWindowed();

    bool isOpen() const { return window != nullptr; }
    sf::RenderWindow& get() { return *window; }
    sf::RenderWindow* getIfOpen() const { return window.get(); }
    NativeDisplay& native() { return nativeDisplay; }
    const NativeDisplay& native() const { return nativeDisplay; }
    // Whether the open window's driver copies parts of its back buffer to the screen.
    bool copiesToFront() const { return frontCopy; }

    // The icon and the desktop's name for this window and every window opened later.
    void setIcon(std::unique_ptr<sf::Image> image);
    void setWindowClass(const std::string& name);
    void setKeyRepeat(bool enabled);

    // The window's size now.
    sf::Vector2u size() const;
    // True, with the window's size, when it differs from the size followed last, which it
    // becomes.
    bool takeNewSize(int32_t& width, int32_t& height);
    // Whether the size is the one followed last.
    bool isFollowed(sf::Vector2u size) const {
        return static_cast<int32_t>(size.x) == followedWidth &&
               static_cast<int32_t>(size.y) == followedHeight;
    }
    // The next takeNewSize reports the size whatever it is.
    void forgetFollowedSize();

private:
    // The window as it was before full screen: its own rectangle on the screen, and whether the
    // window manager showed it maximised.
    struct WindowedState {
        NativeDisplay::PixelRect rect;
        bool maximised = false;
    };

    void fitOut(bool borderless, bool restoring, bool keyRepeat);
    void placeInFrame(bool restoring);

    std::unique_ptr<sf::RenderWindow> window;
    NativeDisplay nativeDisplay;
    std::unique_ptr<sf::Image> icon;
    std::string windowClass;
    // The frame the window manager put around the last window, guessed before the first: a title
    // bar and no borders.
    NativeDisplay::FrameExtents frameGuess;
    // The window as it was before full screen, to come back to.
    std::optional<WindowedState> windowedBefore;
    bool frontCopy = false;
    // The window's size when it was last followed; -1 when the next size is new whatever it is.
    int32_t followedWidth = -1;
    int32_t followedHeight = -1;
};

} // namespace vq::detail
