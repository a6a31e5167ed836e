/*
 * Lets tests drive a map builder step by step without a window. The fixture starts the managers
 * and loads the map sprites; a test then sends step events, which reach the builder on the test's
 * thread, while the builder's run works on a thread of its own. The recorder object subscribes to
 * the event that ends a generation and keeps what it brought. It has to be created after the event
 * manager has started, since it subscribes in its constructor.
 */
#pragma once

#include "engine/core/LogManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/level/EventMapGenDone.hpp"
#include "game/level/MapBuilder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vqtest {

// Stands in for the owl: records every map-generation-done event it receives.
class DoneRecorder : public vq::Object {
public:
    DoneRecorder() {
        setType("Hero");
        setSolidness(vq::Solidness::Solid);
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, nivlet::mapGenDoneEvent), 0);
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() != nivlet::mapGenDoneEvent) {
            return 0;
        }
        // The cast relies on the type check above; an event of another type has already been
        // turned away with 0.
        const auto& done = static_cast<const nivlet::EventMapGenDone&>(event);
        failures += done.isFailed() ? 1 : 0;
        successes += done.isFailed() ? 0 : 1;
        // Replaced by each event while the counters add up, so after a retry these hold the latest
        // result only.
        lastObjects = done.getMapObjects();
        lastMessages = done.getMessages();
        return 1;
    }
    int failures = 0;
    int successes = 0;
    vq::ObjectCollection lastObjects;
    std::vector<std::string> lastMessages;
};

// The managers a map builder needs, without a window: log, world, events and the map sprites.
class BuilderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The log starts first and closes last, so it is open while the other managers start and
        // stop.
        ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
        // Needed by logText, which reads the file while the log still has it open.
        vq::LogManager::getInstance().setFlushEachEntry(true);
        ASSERT_EQ(vq::WorldManager::getInstance().startUp(), 0);
        ASSERT_EQ(vq::EventManager::getInstance().startUp(), 0);
        ASSERT_EQ(vq::ResourceManager::getInstance().startUp(), 0);
        auto& resources = vq::ResourceManager::getInstance();
        ASSERT_EQ(resources.loadSprite("Resources/Sprites/tree.sprite", "tree"), 0);
        ASSERT_EQ(resources.loadSprite("Resources/Sprites/seed.sprite", "seed"), 0);
        ASSERT_EQ(resources.loadSprite("Resources/Sprites/exit.sprite", "exit"), 0);
    }
    void TearDown() override {
        vq::WorldManager::getInstance().shutDown();
        vq::EventManager::getInstance().shutDown();
        vq::ResourceManager::getInstance().shutDown();
        vq::LogManager::getInstance().shutDown();
    }

    // Sends the step event before updating the world, and numbers the steps from 0 within each
    // test.
    void step() {
        vq::EventManager::getInstance().dispatch(vq::EventStep(steps++));
        vq::WorldManager::getInstance().update();
    }

    // Waits at least 10 seconds (2000 times 5 ms) before giving up, so a stuck worker gives false
    // instead of a hang. No steps are sent meanwhile.
    static bool waitForWorker(const nivlet::MapBuilder& builder) {
        for (int i = 0; i < 2000 && !builder.getRun().isThreadFinished(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return builder.getRun().isThreadFinished();
    }

    // Steps until the builder reaches a resting stage (done, or failed without a retry).
    void runUntilSettled(nivlet::MapBuilder& builder, int maxSteps = 2000) {
        // Only the Done stage ends the loop early. Otherwise all maxSteps are used and nothing is
        // reported, so the caller has to check the stage afterwards.
        for (int i = 0; i < maxSteps; ++i) {
            const int32_t stage = builder.getStage();
            if (stage == nivlet::stageValue(nivlet::MapStage::Done)) {
                return;
            }
            // Gives the worker thread time between steps; without it the steps could run out
            // before the worker has finished.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
    }

    static std::string logText() {
        std::ifstream in(vq::LogManager::fileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts without overlap, as the search resumes after each match: "aa" is found twice in
    // "aaaa". The piece must not be empty, or the search would never move on.
    static int occurrences(const std::string& text, const std::string& piece) {
        int found = 0;
        for (size_t at = text.find(piece); at != std::string::npos;
             at = text.find(piece, at + piece.size())) {
            ++found;
        }
        return found;
    }

    int64_t steps = 0;
};

} // namespace vqtest
