#pragma once

#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/ComposedFrame.hpp"

#include <SFML/System/Vector2.hpp>

namespace sf {
class RenderWindow;
class Texture;
} // namespace sf

namespace vq::detail {

// A composed frame on its way to the window, with what the way of showing it needs to know.
struct FrameToShow {
    sf::RenderWindow& window;
    ComposedFrame& frame;
    // Where the canvas lies in the window as it is now, and the window's size.
    CanvasPlacement at;
    sf::Vector2u windowSize;
    const sf::Texture& glyphTexture;
    // Whether the composed frame is the one on screen, and whether the window system asked for
    // the whole window to be painted again.
    bool sameAsShown = false;
    bool repaint = false;
    // Whether the frame shortcuts are on: off, every frame is drawn whole as composed.
    bool shortcuts = true;
};

// The canvas as placed, in window pixels from its own top-left corner: what a draw list covers.
inline Area canvasAreaOf(const CanvasPlacement& at) {
    return Area{0.0f, 0.0f, static_cast<float>(at.width), static_cast<float>(at.height)};
}

// One way of bringing a composed frame onto the screen. The display manager picks one per frame
// from what the window's driver can do and what each way has cost so far.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Shows the frame and puts it on the screen. False, with nothing drawn on the window, when
    // this way declines the frame and another must show it.
    virtual bool show(const FrameToShow& frame) = 0;
    // Whatever this way kept of frames shown before no longer stands for the window.
    virtual void forget() = 0;
};

} // namespace vq::detail
