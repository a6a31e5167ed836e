// Which paths the reader opens on Windows: only regular files; a device or a folder is refused.
#include "engine/resources/TextFileReader.hpp"

#include "TextFileFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using vq::TextFileReader;
using LineResult = TextFileReader::LineResult;
using OpenResult = TextFileReader::OpenResult;

class TextFileReaderOpenTest : public vqtest::TextFileFolder {
protected:
    TextFileReaderOpenTest() : TextFileFolder("text-file-reader-special") {}
};

TEST_F(TextFileReaderOpenTest, OnlyRegularFilesAreOpened) {
    const std::string regular = write("regular.txt", "x\n");
    const struct {
        std::string path;
        OpenResult result;
    } cases[] = {
        {regular, OpenResult::Opened},
        {(folder / "missing.txt").string(), OpenResult::Missing},
        {(folder / "missing" / "below.txt").string(), OpenResult::Missing},
        {folder.string(), OpenResult::NotRegular},
        {"NUL", OpenResult::NotRegular},
        {"", OpenResult::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TextFileReader reader;
        EXPECT_EQ(reader.open(c.path), c.result);
        std::string line;
        EXPECT_EQ(reader.nextLine(line, 10),
                  c.result == OpenResult::Opened ? LineResult::Line : LineResult::End);
    }
}

// A folder name with letters beyond ASCII, as under C:\Users\Zoë: the path is UTF-8 and is
// opened as such, whatever the system's narrow code page.
TEST_F(TextFileReaderOpenTest, PathsWithLettersBeyondAsciiAreOpened) {
    const fs::path inner = folder / fs::path(u8"Zo\u00eb \u65e5\u672c");
    fs::create_directory(inner);
    std::ofstream(inner / "lines.txt", std::ios::binary) << "one\r\ntwo\n";
    TextFileReader reader;
    ASSERT_EQ(reader.open(reinterpret_cast<const char*>((inner / "lines.txt").u8string().c_str())),
              OpenResult::Opened);
    std::string line;
    EXPECT_EQ(reader.nextLine(line, 10), LineResult::Line);
    // Binary mode: the CR reaches the caller, who decides about it.
    EXPECT_EQ(line, "one\r");
    EXPECT_EQ(reader.nextLine(line, 10), LineResult::Line);
    EXPECT_EQ(line, "two");
}

} // namespace
