// The sprite loader refuses a FIFO or a device at once, where a plain open would wait for a
// writer.
#include "SpriteLoaderFixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using spriteloadertest::spriteFolder;
using spriteloadertest::SpriteLoaderTest;

TEST_F(SpriteLoaderTest, FifoOrDeviceIsRefusedWithoutWaiting) {
    const fs::path fifo = spriteFolder / "pipe.sprite";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& file : {fifo.string(), std::string("/dev/null")}) {
        SCOPED_TRACE(file);
        std::future<std::string> entry = std::async(std::launch::async, [&] {
            int32_t result = 0;
            std::string text = loadAndReadEntry(file, "special", result);
            EXPECT_EQ(result, -1);
            return text;
        });
        if (entry.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the load is still waiting";
            // Lets a load blocked on the FIFO go on, so the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        EXPECT_EQ(entry.get(), "loading: special from: " + file +
                                   "\nload error: asset file could not be loaded!");
        EXPECT_EQ(resources.spriteCount(), 0);
    }
}

} // namespace
