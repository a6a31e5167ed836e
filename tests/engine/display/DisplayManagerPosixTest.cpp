// The display on X11: a start-up without a reachable X server fails with the reason instead of
// letting the window library end the process.
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

vq::DisplayManager& display() {
    return vq::DisplayManager::getInstance();
}

sf::RenderWindow* window() {
    return vq::detail::DisplayManagerAccess::window(display());
}

// Sets DISPLAY (or unsets it, given none) for its lifetime, then puts the old value back.
class DisplayVariable {
public:
    explicit DisplayVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("DISPLAY")) {
            saved = old;
        }
        set(value);
    }
    ~DisplayVariable() { set(saved); }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    static void set(const std::optional<std::string>& value) {
        if (value) {
            setenv("DISPLAY", value->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    std::optional<std::string> saved;
};

// A display number no X server listens on: neither its socket nor its lock file exists.
std::string displayWithoutServer() {
    int number = 4093;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) {
        ++number;
    }
    return ":" + std::to_string(number);
}

TEST(DisplayManagerServer, StartUpWithoutAReachableServerFailsWithTheReason) {
    // The window library aborts the whole process when it cannot reach the server, so getting
    // through these start-ups at all is half of the check.
    const std::string unreachable = displayWithoutServer();
    struct Case {
        const char* name;
        std::optional<std::string> display;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"DISPLAY unset", std::nullopt, "no X display to open the window on (DISPLAY is not set)"},
        {"DISPLAY empty", std::string(), "no X display to open the window on (DISPLAY is not set)"},
        {"no server behind DISPLAY", unreachable,
         "cannot connect to the X display \"" + unreachable + "\""},
    };
    auto& camera = vq::CameraManager::getInstance();
    ASSERT_EQ(camera.startUp(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const DisplayVariable variable(c.display);
            EXPECT_EQ(display().startUp(), -1);
            EXPECT_FALSE(display().isStarted());
            EXPECT_EQ(window(), nullptr);
            EXPECT_EQ(display().getFailureReason(), c.reason);
        }
        // Nothing is left half open: with the server back the display starts normally.
        EXPECT_EQ(display().startUp(), 0) << display().getFailureReason();
        EXPECT_TRUE(display().getFailureReason().empty());
        display().shutDown();
    }
    camera.shutDown();
}

} // namespace
