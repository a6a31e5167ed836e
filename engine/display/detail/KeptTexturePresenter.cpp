#include "engine/display/detail/KeptTexturePresenter.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#include <array>

namespace vq::detail {

namespace {

void average(int64_t& cost, int64_t sample) {
    cost = cost == 0 ? sample : (7 * cost + sample) / 8;
}

// Whether the canvas covers every pixel of the window, so that nothing around it needs clearing.
bool fillsWindow(const CanvasPlacement& at, sf::Vector2u windowSize) {
    return at.left <= 0 && at.top <= 0 &&
           at.left + at.width >= static_cast<int32_t>(windowSize.x) &&
           at.top + at.height >= static_cast<int32_t>(windowSize.y);
}

} // namespace

KeptTexturePresenter::KeptTexturePresenter() = default;
KeptTexturePresenter::~KeptTexturePresenter() = default;

bool KeptTexturePresenter::show(const FrameToShow& frame) {
    partial = false;
    if (!updatePicture(frame)) {
        return false;
    }
    // Cleared before drawing rather than after showing: the back buffer of a window that has not
    // been drawn for a while may hold anything. The clear paints the bars around the canvas; a
    // canvas that fills the window overwrites every pixel of it anyway.
    if (!fillsWindow(frame.at, frame.windowSize)) {
        frame.window.clear(frame.frame.background);
    }
    showPicture(frame.window, frame.at);
    frame.window.display();
    return true;
}

void KeptTexturePresenter::forget() {
    valid = false;
    pictureNanos = 0;
    directNanos = 0;
}

void KeptTexturePresenter::release() {
    forget();
    picture.reset();
}

// Only changed frames count; a full redraw of the picture or a repaint says nothing about the
// usual cost.
void KeptTexturePresenter::measured(bool shown, int64_t nanos) {
    if (shown && partial) {
        average(pictureNanos, nanos);
    } else if (!shown) {
        average(directNanos, nanos);
    }
}

// Brings the picture to the composed frame by drawing the cells that changed since the frame
// before (all of them when the picture does not hold that frame). False when the frame is better
// drawn straight onto the window: when most cells changed, copying the picture onto the window
// as well would cost more than it saves, and when there can be no picture at all. The picture is
// then out of date until a frame changes few cells again.
bool KeptTexturePresenter::updatePicture(const FrameToShow& frame) {
    if (!usable) {
        return false;
    }
    if (frame.sameAsShown) {
        return valid;
    }
    ComposedFrame& composed = frame.frame;
    const size_t cells = composed.grid.cellCount();
    const size_t changed = composed.takeUpCellLists(true);
    if (2 * changed > cells || !pictureChosen()) {
        valid = false;
        return false;
    }
    if (!picture) {
        picture = std::make_unique<sf::RenderTexture>();
    }
    const sf::Vector2u size = picture->getSize();
    if (static_cast<int32_t>(size.x) != frame.at.width ||
        static_cast<int32_t>(size.y) != frame.at.height) {
        valid = false;
        if (!sizeRenderTexture(*picture, frame.at.width, frame.at.height)) {
            usable = false;
            LogManager::getInstance().writeLog(
                "DisplayManager: no offscreen picture of %d x %d pixels; drawing whole frames",
                frame.at.width, frame.at.height);
            return false;
        }
    }
    const bool everything = !valid;
    if (everything) {
        picture->clear(composed.background);
    }
    if (everything || changed > 0) {
        composed.buildDrawList(canvasAreaOf(frame.at), !everything);
        if (!composed.drawList.empty()) {
            picture->draw(composed.drawList.data(), composed.drawList.size(),
                          sf::PrimitiveType::Triangles, sf::RenderStates(&frame.glyphTexture));
        }
    }
    picture->display();
    valid = true;
    partial = !everything;
    return true;
}

// Whether a changed frame goes through the picture. Copying the picture onto the window is a
// full-window fill, which a software renderer may find dearer than drawing the cells themselves
// (more so at large scales); so each way's cost is measured as frames are shown and the cheaper
// one is taken, with two frames in every 64 given to the other way to keep its figure current.
bool KeptTexturePresenter::pictureChosen() {
    const bool probe = changedFrames++ % 64 < 2;
    bool preferred = true;
    if (pictureNanos > 0 && directNanos > 0) {
        preferred = pictureNanos <= directNanos;
    }
    return probe ? !preferred : preferred;
}

// Draws the picture onto the window, pixel for pixel, at the placement.
void KeptTexturePresenter::showPicture(sf::RenderWindow& target, const CanvasPlacement& at) {
    const auto width = static_cast<float>(at.width);
    const auto height = static_cast<float>(at.height);
    std::array<sf::Vertex, quadVertices> quad;
    writeQuad(quad.data(), 0.0f, 0.0f, width, height, sf::Color::White, 0.0f, 0.0f, width, height);
    viewCanvasAt(target, at);
    // The picture is opaque: copied, not blended, which costs a software renderer less.
    sf::RenderStates states(&picture->getTexture());
    states.blendMode = sf::BlendNone;
    target.draw(quad.data(), quad.size(), sf::PrimitiveType::Triangles, states);
}

} // namespace vq::detail
