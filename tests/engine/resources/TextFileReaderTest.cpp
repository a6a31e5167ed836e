/*
 * Writes small text files into a scratch folder and checks how the reader splits them into lines.
 * One test collects lines through nextLine under a limit of four characters, calling skipLine
 * after each line that is too long; the other walks a file with skipLine alone.
 */
#include "engine/resources/TextFileReader.hpp"

#include "TextFileFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vq::TextFileReader;
using LineResult = TextFileReader::LineResult;
using OpenResult = TextFileReader::OpenResult;

class TextFileReaderTest : public vqtest::TextFileFolder {
protected:
    TextFileReaderTest() : TextFileFolder("text-file-reader") {}

    // Every line with its result, until the end; a line that is too long is skipped.
    static std::vector<std::string> readAll(TextFileReader& reader, size_t maxLength) {
        std::vector<std::string> lines;
        std::string line;
        while (true) {
            const LineResult result = reader.nextLine(line, maxLength);
            if (result == LineResult::End) {
                return lines;
            }
            // The line then holds one character more than the limit, "abcde" for a limit of 4. The
            // rest, with its line feed, is still unread, so skipLine must run before the next line
            // can be read.
            if (result == LineResult::TooLong) {
                lines.push_back("too long: " + line);
                reader.skipLine();
            } else {
                lines.push_back(line);
            }
        }
    }
};

TEST_F(TextFileReaderTest, LinesAreReadUpToTheLimit) {
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"one empty line", "\n", {""}},
        {"last line without a line feed", "ab\ncd", {"ab", "cd"}},
        {"carriage returns are kept", "ab\r\n\r\n", {"ab\r", "\r"}},
        {"exactly the limit", "abcd\nx\n", {"abcd", "x"}},
        {"one beyond the limit", "abcde\nx\n", {"too long: abcde", "x"}},
        {"far beyond the limit", std::string(100000, 'y') + "\nx", {"too long: yyyyy", "x"}},
        {"too long at the end", "x\n" + std::string(9000, 'y'), {"x", "too long: yyyyy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextFileReader reader;
        // The same file is overwritten for each case; the previous reader has gone out of scope by
        // then.
        ASSERT_EQ(reader.open(write("case.txt", c.content)), OpenResult::Opened);
        EXPECT_EQ(readAll(reader, 4), c.lines);
    }
}

TEST_F(TextFileReaderTest, SkippedLinesAreCountedLikeReadOnes) {
    TextFileReader reader;
    ASSERT_EQ(reader.open(write("lines.txt", "a\n" + std::string(20000, 'b') + "\n\nlast")),
              OpenResult::Opened);
    int count = 0;
    while (reader.skipLine()) {
        ++count;
    }
    // The four are "a", the long line, the empty line and "last", which counts without a line
    // feed.
    EXPECT_EQ(count, 4);
}

} // namespace
