/*
 * Starts the engine through its base fixture, then loads the game's assets, and offers helpers to
 * place objects and measure distances.
 */
#pragma once

#include "engine/resources/ResourceManager.hpp"
#include "game/core/GameAssets.hpp"
#include "support/EngineFixture.hpp"

#include <cmath>
#include <cstdlib>

namespace vqtest {

// The whole engine with the game's sprites and sounds loaded.
class PlayFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        nivlet::loadGameAssets();
    }

    template <typename T> T* place(float column, float row) {
        auto* object = new T();
        object->setPosition(vq::Vector(column, row));
        return object;
    }

    // A hop covers two columns or one row, so columns count half: from (0, 0) to (4, 3) is 4 / 2 +
    // 3 = 5.
    static int hopDistance(const vq::Vector& a, const vq::Vector& b) {
        return static_cast<int>(std::lround(std::fabs(a.x - b.x) / 2 + std::fabs(a.y - b.y)));
    }
};

} // namespace vqtest
