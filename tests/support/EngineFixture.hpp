#pragma once

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/WorldManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace vqtest {

struct KeyInput {
    vq::Key key;
    vq::KeyAction action = vq::KeyAction::Pressed;
};

// Starts the whole engine (window included) for one test and drives frames by hand: the game
// loop's own frame, with injected keys in place of the window's input and no sleep.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(vq::GameManager::getInstance().startUp(false), 0)
            << vq::GameManager::getInstance().getFailureReason();
    }
    void TearDown() override { vq::GameManager::getInstance().shutDown(); }

    void frame(std::initializer_list<KeyInput> keys = {}) {
        vq::GameManager::getInstance().frameWork([keys] {
            for (const KeyInput& input : keys) {
                vq::EventManager::getInstance().dispatch(
                    vq::EventKeyboard(input.key, input.action));
            }
        });
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    void press(vq::Key key) { frame({{key, vq::KeyAction::Pressed}}); }

    int32_t count(const char* type) const {
        return vq::WorldManager::getInstance().countByType(type);
    }
};

} // namespace vqtest
