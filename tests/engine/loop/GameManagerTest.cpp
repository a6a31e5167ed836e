/*
 * Starts the engine through the game manager and checks what start-up, the frame loop, a closed
 * window and a failed start leave behind in the managers. StepRecorder objects live in the world,
 * note the steps and draws they receive, and can end the game from inside a step. Several tests
 * walk a list of the manager singletons and compare isStarted, and the fixture shuts the game down
 * after each of its tests.
 */
#include "engine/loop/GameManager.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/input/detail/InputManagerAccess.hpp"
#include "engine/loop/detail/GameManagerAccess.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the world through its base class, so a plain new is enough: two of them make objectCount
// 2. The tests keep at most a raw pointer and don't delete it.
class StepRecorder : public vq::Object {
public:
    // Steps count from 0, so the default of -1 matches none and the recorder only listens.
    explicit StepRecorder(int64_t stopAt = -1) : stopAtStep(stopAt) {
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::stepEvent), 0);
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() != vq::stepEvent) {
            return 0;
        }
        // The type check above is what makes this cast valid.
        const auto& step = static_cast<const vq::EventStep&>(event);
        steps.push_back(step.getStepCount());
        if (step.getStepCount() == stopAtStep) {
            vq::GameManager::getInstance().setGameOver(true);
        }
        return 1;
    }
    int32_t draw() override {
        ++draws;
        return 0;
    }
    std::vector<int64_t> steps;
    int draws = 0;

private:
    int64_t stopAtStep;
};

class GameManagerTest : public ::testing::Test {
protected:
    void TearDown() override { vq::GameManager::getInstance().shutDown(); }
};

// A stopped game manager ignores setGameOver, so the flag still reads false, and run returns
// without making a step.
TEST_F(GameManagerTest, StoppedGameManagerRefusesToRunOrReport) {
    auto& game = vq::GameManager::getInstance();
    EXPECT_EQ(game.getFrameTime(), -1);
    EXPECT_FALSE(game.isGameOver());
    game.setGameOver(true);
    EXPECT_FALSE(game.isGameOver());
    vq::detail::GameManagerAccess::run(game, 5);
    EXPECT_EQ(game.getStepCount(), 0);
}

TEST_F(GameManagerTest, StartsEveryManagerAndStopsThemAll) {
    auto& game = vq::GameManager::getInstance();
    ASSERT_EQ(game.startUp(false), 0);
    EXPECT_EQ(game.startUp(false), -1);
    EXPECT_EQ(game.getFrameTime(), 33);
    const std::vector<const vq::Manager*> managers{
        &vq::LogManager::getInstance(),      &vq::CameraManager::getInstance(),
        &vq::DisplayManager::getInstance(),  &vq::WorldManager::getInstance(),
        &vq::EventManager::getInstance(),    &vq::InputManager::getInstance(),
        &vq::ResourceManager::getInstance(), &vq::TimerManager::getInstance()};
    for (const auto* manager : managers) {
        EXPECT_TRUE(manager->isStarted()) << manager->getType();
    }
    // Two objects are still alive when the game shuts down, so the shutdown has to deal with a
    // world that isn't empty.
    new StepRecorder();
    new StepRecorder();
    EXPECT_EQ(vq::WorldManager::getInstance().objectCount(), 2);

    game.shutDown();
    for (const auto* manager : managers) {
        EXPECT_FALSE(manager->isStarted()) << manager->getType();
    }
    EXPECT_FALSE(game.isStarted());
    EXPECT_EQ(game.getFrameTime(), -1);
    // A stopped world answers -1, which tells it apart from a running world with 0 objects.
    EXPECT_EQ(vq::WorldManager::getInstance().objectCount(), -1);
}

// The test sets no close action itself: after the game's start-up, the close event alone has to
// stop the game and the eight other managers, from inside the input manager's own handling of that
// event.
TEST_F(GameManagerTest, ClosingTheWindowStopsEveryManagerAtOnce) {
    auto& game = vq::GameManager::getInstance();
    ASSERT_EQ(game.startUp(false), 0);
    vq::WindowEvent closed;
    closed.kind = vq::WindowEventKind::Closed;
    EXPECT_FALSE(
        vq::detail::InputManagerAccess::handleEvent(vq::InputManager::getInstance(), closed, 0));
    const std::vector<const vq::Manager*> managers{&game,
                                                   &vq::LogManager::getInstance(),
                                                   &vq::CameraManager::getInstance(),
                                                   &vq::DisplayManager::getInstance(),
                                                   &vq::WorldManager::getInstance(),
                                                   &vq::EventManager::getInstance(),
                                                   &vq::InputManager::getInstance(),
                                                   &vq::ResourceManager::getInstance(),
                                                   &vq::TimerManager::getInstance()};
    for (const auto* manager : managers) {
        EXPECT_FALSE(manager->isStarted()) << manager->getType();
    }
    // The rest of that frame runs on stopped managers and the loop ends after it.
    game.frameWork([] {});
    EXPECT_FALSE(game.isStarted());
}

TEST_F(GameManagerTest, StepsAreNumberedFromZeroInEveryRun) {
    auto& game = vq::GameManager::getInstance();
    ASSERT_EQ(game.startUp(false), 0);
    auto* recorder = new StepRecorder();
    // The second argument is the number of frames, so 100 gives steps 0 to 99.
    vq::detail::GameManagerAccess::run(game, 100);
    ASSERT_EQ(recorder->steps.size(), 100u);
    EXPECT_EQ(recorder->steps.front(), 0);
    EXPECT_EQ(recorder->steps.back(), 99);
    // A frame takes at least its 33 ms budget.
    EXPECT_GE(game.getLastFrameMicros(), 32'000);

    // The same recorder lives on into the second run. Its old steps are cleared so that the
    // numbering from 0 can be seen.
    recorder->steps.clear();
    vq::detail::GameManagerAccess::run(game, 3);
    EXPECT_EQ(recorder->steps, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(GameManagerTest, GameOverSetDuringStepStillFinishesThatFrame) {
    auto& game = vq::GameManager::getInstance();
    ASSERT_EQ(game.startUp(false), 0);
    auto* recorder = new StepRecorder(4);
    // The flag is set in step 4 and the loop ends only after that frame, so there are five steps,
    // 0 to 4. The fifth draw shows that drawing comes after the step event in a frame. The flag
    // stays set once run has returned.
    game.run();
    EXPECT_EQ(recorder->steps, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(recorder->draws, 5);
    EXPECT_TRUE(game.isGameOver());
}

TEST_F(GameManagerTest, FailedStartUpStopsOnlyWhatItStarted) {
    // The world and the timers run on their own before the start-up; the display then fails,
    // and both come after it in the start order.
    auto& world = vq::WorldManager::getInstance();
    auto& timers = vq::TimerManager::getInstance();
    ASSERT_EQ(world.startUp(), 0);
    ASSERT_EQ(timers.startUp(), 0);
    // Shows below that the world was left alone: had it been stopped and started again, this
    // object would no longer be in it.
    auto* resident = new vq::Object;
    vq::DisplayManager::getInstance().setFontFile("no-such-font.ttf");
    auto& game = vq::GameManager::getInstance();
    EXPECT_EQ(game.startUp(false), -1);
    // The display is a singleton and keeps the font name, so later start-ups would fail too if it
    // were not put back.
    vq::DisplayManager::getInstance().setFontFile(vq::DisplayManager::defaultFontFile);

    // Managers that the game started itself, such as the log and the camera, are stopped again;
    // the two that were running beforehand stay up.
    struct Expected {
        const vq::Manager* manager;
        bool started;
    };
    const Expected expected[] = {
        {&game, false},
        {&vq::LogManager::getInstance(), false},
        {&vq::CameraManager::getInstance(), false},
        {&vq::DisplayManager::getInstance(), false},
        {&world, true},
        {&vq::EventManager::getInstance(), false},
        {&vq::InputManager::getInstance(), false},
        {&vq::ResourceManager::getInstance(), false},
        {&timers, true},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.manager->isStarted(), e.started) << e.manager->getType();
    }
    EXPECT_TRUE(world.allObjects().contains(resident));
}

// A missing font fails the display's start-up inside the game's: every manager is stopped again,
// and the reason names the font.
TEST(GameManagerFont, StartUpRollsBackWhenTheDisplayFails) {
    auto& display = vq::DisplayManager::getInstance();
    display.setFontFile("no-such-font.ttf");
    auto& game = vq::GameManager::getInstance();
    EXPECT_EQ(game.startUp(false), -1);
    display.setFontFile(vq::DisplayManager::defaultFontFile);

    const std::vector<const vq::Manager*> managers{
        &game,
        &vq::LogManager::getInstance(),
        &vq::CameraManager::getInstance(),
        &display,
        &vq::WorldManager::getInstance(),
        &vq::EventManager::getInstance(),
        &vq::InputManager::getInstance(),
        &vq::ResourceManager::getInstance(),
        &vq::TimerManager::getInstance(),
    };
    for (const vq::Manager* manager : managers) {
        EXPECT_FALSE(manager->isStarted()) << manager->getType();
    }
    // The reason has to stay readable after the rollback, when the game and the display are
    // already stopped.
    EXPECT_NE(game.getFailureReason().find("no-such-font.ttf"), std::string::npos)
        << game.getFailureReason();
    // A plain TEST has no fixture to do this, and the call also shows that shutDown can follow a
    // failed start.
    game.shutDown();
}

} // namespace
