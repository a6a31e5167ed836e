/*
 * Exercises the camera manager's named views and the offset taken from the current one. The
 * manager is a single shared instance, so the fixture starts it before each test and shuts it down
 * afterwards, which keeps views from leaking into the next test. Failed calls are expected to
 * return -1.
 */
#include "engine/display/CameraManager.hpp"

#include <gtest/gtest.h>

namespace {

class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0); }
    void TearDown() override { vq::CameraManager::getInstance().shutDown(); }
};

TEST_F(CameraManagerTest, NoViewMeansNoOffset) {
    auto& camera = vq::CameraManager::getInstance();
    // SetUp has already started the manager, so a second start is refused.
    EXPECT_EQ(camera.startUp(), -1);
    EXPECT_FALSE(camera.viewOffset().has_value());
}

TEST_F(CameraManagerTest, FirstViewIsCurrentUntilAnotherIsSelected) {
    auto& camera = vq::CameraManager::getInstance();
    EXPECT_EQ(camera.addView("left", {20, 0}), 0);
    EXPECT_EQ(camera.addView("right", {60, 5}), 1);
    // A name already in use is refused, and the first "left" keeps its position, as the offset
    // below shows.
    EXPECT_EQ(camera.addView("left", {1, 1}), -1);
    ASSERT_TRUE(camera.viewOffset().has_value());
    EXPECT_EQ(*camera.viewOffset(), vq::Vector(20, 0));

    EXPECT_EQ(camera.selectView("right"), 0);
    EXPECT_EQ(*camera.viewOffset(), vq::Vector(60, 5));
    // A failed selection leaves "right" current, so moving that view next shows up in the offset
    // at once.
    EXPECT_EQ(camera.selectView("missing"), -1);
    EXPECT_EQ(camera.setViewPosition("right", {61, 5}), 0);
    EXPECT_EQ(*camera.viewOffset(), vq::Vector(61, 5));
}

TEST_F(CameraManagerTest, RemovingViewsKeepsCurrentInsideTheList) {
    auto& camera = vq::CameraManager::getInstance();
    camera.addView("a", {1, 0});
    camera.addView("b", {2, 0});
    camera.addView("c", {3, 0});
    camera.selectView("c");
    // The current view is also the last one; removing it makes its neighbour "b" current.
    EXPECT_EQ(camera.removeView("c"), 0);
    EXPECT_EQ(*camera.viewOffset(), vq::Vector(2, 0));
    camera.selectView("b");
    // Removing a view ahead of the current one shifts "b" from position 1 to 0, and it must stay
    // current.
    EXPECT_EQ(camera.removeView("a"), 0);
    EXPECT_EQ(*camera.viewOffset(), vq::Vector(2, 0));
    EXPECT_EQ(camera.removeView("b"), 0);
    EXPECT_FALSE(camera.viewOffset().has_value());
    EXPECT_EQ(camera.removeView("b"), -1);
}

TEST_F(CameraManagerTest, ShutDownForgetsViews) {
    auto& camera = vq::CameraManager::getInstance();
    camera.addView("a", {1, 0});
    camera.shutDown();
    EXPECT_FALSE(camera.viewOffset().has_value());
    // Views can't be added until the manager is started again, and it then starts empty.
    EXPECT_EQ(camera.addView("b", {1, 0}), -1);
    ASSERT_EQ(camera.startUp(), 0);
    EXPECT_EQ(camera.viewCount(), 0);
}

} // namespace
