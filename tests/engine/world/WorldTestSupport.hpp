#pragma once

#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/Event.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace worldtest {

// One event as a probe saw it.
struct Received {
    int64_t receiver = -1;
    std::string type;
    vq::Vector position;
    vq::Object* object1 = nullptr;
    vq::Object* object2 = nullptr;
};

// A game object that writes every event it gets into a shared journal and lets a test hook its
// handler, its draw and its destructor.
class Probe : public vq::Object {
public:
    explicit Probe(std::vector<Received>* journalValue = nullptr) : journal(journalValue) {}
    ~Probe() override {
        if (onDestroy) {
            onDestroy(*this);
        }
    }

    int32_t eventHandler(const vq::Event& event) override {
        Received entry;
        entry.receiver = getId();
        entry.type = event.getType();
        if (const auto* collision = dynamic_cast<const vq::EventCollision*>(&event)) {
            entry.position = collision->getPosition();
            entry.object1 = collision->getObject1();
            entry.object2 = collision->getObject2();
        }
        if (journal != nullptr) {
            journal->push_back(entry);
        }
        if (onEvent) {
            onEvent(*this, event);
        }
        return 1;
    }

    int32_t draw() override {
        if (onDraw) {
            onDraw(*this);
        }
        return vq::Object::draw();
    }

    std::vector<Received>* journal;
    std::function<void(Probe&, const vq::Event&)> onEvent;
    std::function<void(Probe&)> onDraw;
    std::function<void(Probe&)> onDestroy;
};

inline int countOf(const std::vector<Received>& journal, int64_t receiver,
                   const std::string& type) {
    int count = 0;
    for (const Received& entry : journal) {
        if (entry.receiver == receiver && entry.type == type) {
            ++count;
        }
    }
    return count;
}

// A fresh world with a running event manager, so destroyed objects leave their subscriptions
// as they do in the game.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(vq::EventManager::getInstance().startUp(), 0);
        ASSERT_EQ(vq::WorldManager::getInstance().startUp(), 0);
        // The boundary outlives a restart; tests that change it must not leak into others.
        vq::WorldManager::getInstance().setBoundary(
            vq::Box(vq::Vector(0.0f, 0.0f), 500.0f, 500.0f));
    }
    void TearDown() override {
        vq::WorldManager::getInstance().shutDown();
        vq::EventManager::getInstance().shutDown();
    }

    vq::WorldManager& world() { return vq::WorldManager::getInstance(); }

    // A probe with a box of the given size whose top-left corner sits on its position.
    Probe* place(float x, float y, vq::Solidness solidness, float width = 1.0f,
                 float height = 1.0f) {
        auto* probe = new Probe(&journal);
        probe->setPosition(vq::Vector(x, y));
        probe->setSolidness(solidness);
        probe->setBox(vq::Box(vq::Vector(0.0f, 0.0f), width, height));
        return probe;
    }

    std::vector<Received> journal;
};

// Sprite files written into a private temporary folder and loaded through the resource manager.
class SpriteFiles {
public:
    SpriteFiles()
        : folder(std::filesystem::temp_directory_path() /
                 ("vq-world-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
    }
    ~SpriteFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SpriteFiles(const SpriteFiles&) = delete;
    SpriteFiles& operator=(const SpriteFiles&) = delete;

    // One frame of `rows`, all of the same width, in the named colour; returns loadSprite's result.
    int32_t load(const std::string& label, const std::vector<std::string>& rows,
                 const std::string& color = "red") {
        const std::filesystem::path file = folder / (label + ".txt");
        std::ofstream out(file);
        out << 1 << '\n'
            << rows.front().size() << '\n'
            << rows.size() << '\n'
            << 0 << '\n'
            << color << '\n';
        for (const std::string& row : rows) {
            out << row << '\n';
        }
        out.close();
        return vq::ResourceManager::getInstance().loadSprite(file.string(), label);
    }

private:
    std::filesystem::path folder;
};

} // namespace worldtest
