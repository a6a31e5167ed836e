#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace vqtest {

// A scratch folder in the run folder, made empty before each test and removed after it, where
// the text file reader's tests write the files they read.
class TextFileFolder : public ::testing::Test {
protected:
    explicit TextFileFolder(std::filesystem::path name) : folder(std::move(name)) {}

    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes the content byte for byte and returns the file's path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    const std::filesystem::path folder;
};

} // namespace vqtest
