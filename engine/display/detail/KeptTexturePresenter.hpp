#pragma once

#include "engine/display/detail/FramePresenter.hpp"

#include <cstdint>
#include <memory>

namespace sf {
class RenderTexture;
} // namespace sf

namespace vq::detail {

// Keeps a picture of the canvas in a render texture, draws into it only the cells that changed
// since the frame before, and copies the picture onto the window. Declines a frame when drawing
// it straight onto the window is likely cheaper, or when there can be no picture at all.
class KeptTexturePresenter : public FramePresenter {
public:
    KeptTexturePresenter();
    ~KeptTexturePresenter() override;
    KeptTexturePresenter(const KeptTexturePresenter&) = delete;
    KeptTexturePresenter& operator=(const KeptTexturePresenter&) = delete;

    bool show(const FrameToShow& frame) override;
    void forget() override;
    // Drops the picture itself, as after shutting down.
    void release();
    // A new start may try a picture again after one could not be had.
    void allowPicture() { usable = true; }
    // What showing a changed frame took, in steady nanoseconds, through the picture (`shown`)
    // or drawn straight onto the window (declined).
    void measured(bool shown, int64_t nanos);

private:
    bool updatePicture(const FrameToShow& frame);
    bool pictureChosen();
    void showPicture(sf::RenderWindow& target, const CanvasPlacement& at);

    // The picture of the canvas that the window shows.
    std::unique_ptr<sf::RenderTexture> picture;
    bool usable = true;
    bool valid = false;
    // Whether the last frame shown through the picture drew only its changed cells into it.
    bool partial = false;
    // What showing a changed frame has cost through the picture (cells updated in it) and drawn
    // straight onto the window, in steady nanoseconds averaged over recent frames; 0 until
    // measured.
    int64_t pictureNanos = 0;
    int64_t directNanos = 0;
    uint32_t changedFrames = 0;
};

} // namespace vq::detail
