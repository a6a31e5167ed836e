#pragma once

#include "engine/display/Color.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::detail {

// What the window library does not tell us about the window system: whether its server can be
// reached at all (SFML aborts the process when it cannot), when the window has to be painted
// again although the picture did not change (uncovered, resized, focused again), and what the
// window shows. On X11 this is a connection of our own beside the library's; on Windows the
// window's messages pass through a procedure of ours and the picture is read from the screen; on
// other systems the server always counts as reachable, no repaint is ever asked for and nothing
// can be read.
class NativeDisplay {
public:
    NativeDisplay() = default;
    ~NativeDisplay();
    NativeDisplay(const NativeDisplay&) = delete;
    NativeDisplay& operator=(const NativeDisplay&) = delete;

    // Connects to the display the window will open on. False, with the reason in `reason`, when
    // there is none to reach.
    bool open(std::string& reason);
    void close();

    // Starts listening for the events after which the window must be painted again.
    void watch(uint64_t windowHandle);

    // True when the watched window was exposed, resized, mapped or focused since the last call.
    bool takeRepaintRequest();

    // A rectangle of pixels, from the screen's or the window's top-left corner.
    struct PixelRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // The part of the screen that the window manager leaves to windows (the screen less its
    // panels), in screen pixels; none when no window manager says.
    std::optional<PixelRect> workArea() const;

    // Asks the window manager to show the window over the whole screen, panels included. Without
    // a window manager nothing happens: a borderless window of the screen's size covers it then.
    void askFullScreen(uint64_t windowHandle) const;

    // How far the window manager's frame reaches beyond the window on each side, in pixels.
    struct FrameExtents {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };
    // The frame around the window as the window manager reports it (_NET_FRAME_EXTENTS), waiting
    // up to waitMillis for a window manager that has not framed the new window yet; none without
    // a window manager or when it says nothing in time.
    std::optional<FrameExtents> frameExtents(uint64_t windowHandle, int32_t waitMillis) const;
    // The window's own rectangle (inside the frame) in screen pixels; none when it cannot be
    // read.
    std::optional<PixelRect> windowRect(uint64_t windowHandle) const;
    // Whether the window manager shows the window maximised (both ways).
    bool isMaximised(uint64_t windowHandle) const;
    // Asks the window manager to maximise the window; without one nothing happens.
    void askMaximised(uint64_t windowHandle) const;
    // Names the window's kind for the desktop (WM_CLASS, both its instance and class parts), by
    // which taskbars tie it to its menu entry and icon.
    void setWindowClass(uint64_t windowHandle, const std::string& name) const;

    // The window's pixels as shown, row by row from the top-left; empty when they cannot be read
    // (for example while part of the window lies outside the screen). On X11 a covered window's
    // own pixels are read where the server keeps them; on Windows they are the screen's, a window
    // on top included.
    std::vector<Rgba> readPixels(uint64_t windowHandle, int32_t width, int32_t height) const;

    // Whether the GL context current on this thread can copy rectangles of its window's back
    // buffer to the screen without swapping (GLX_MESA_copy_sub_buffer, which Mesa offers). The
    // back buffer then keeps every frame drawn into it, so a frame need only draw what changed,
    // and only those pixels go to the screen.
    bool canCopyToFront();
    // Copies the rectangles from the back buffer of the current context's window (windowHeight
    // pixels high) to the screen, after the drawing so far is done. False when the server refused
    // (a back buffer smaller than the window, which has just grown): the screen may then show
    // only part of it.
    bool copyToFront(const std::vector<PixelRect>& rects, int32_t windowHeight) const;

private:
    void* connection = nullptr;
    // The GL calls for copyToFront, looked up once; null when there are none.
    struct FrontCopyCalls;
    const FrontCopyCalls* frontCopy = nullptr;
};

} // namespace vq::detail
