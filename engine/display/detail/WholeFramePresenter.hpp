#pragma once

#include "engine/display/detail/FramePresenter.hpp"

namespace vq::detail {

// Draws the whole frame onto the cleared window and swaps it in: as composed, or, with the
// shortcuts, with the background rectangles that would only cover background left out.
class WholeFramePresenter : public FramePresenter {
public:
    bool show(const FrameToShow& frame) override;
    void forget() override {}
};

} // namespace vq::detail
