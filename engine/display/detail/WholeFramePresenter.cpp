/*
 * Redraws the window from scratch on each show and keeps nothing between frames: it clears, places
 * the canvas, draws the composed triangles in one textured call and displays.
 */
#include "engine/display/detail/WholeFramePresenter.hpp"

#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

namespace vq::detail {

bool WholeFramePresenter::show(const FrameToShow& frame) {
    ComposedFrame& composed = frame.frame;
    frame.window.clear(composed.background);
    viewCanvasAt(frame.window, frame.at);
    // With nothing composed the draw is skipped, and display still puts the bare background on
    // screen.
    if (composed.used > 0) {
        const sf::RenderStates states(&frame.glyphTexture);
        if (frame.shortcuts) {
            composed.buildDrawList(canvasAreaOf(frame.at), false);
            frame.window.draw(composed.drawList.data(), composed.drawList.size(),
                              sf::PrimitiveType::Triangles, states);
        } else {
            frame.window.draw(composed.vertices.data(), composed.used, sf::PrimitiveType::Triangles,
                              states);
        }
    }
    frame.window.display();
    return true;
}

} // namespace vq::detail
