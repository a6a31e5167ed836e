// Which paths the reader opens: only regular files, followed through links; a FIFO, a
// device or a folder is refused without waiting for a writer.
#include "engine/resources/TextFileReader.hpp"

#include "TextFileFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using vq::TextFileReader;
using LineResult = TextFileReader::LineResult;
using OpenResult = TextFileReader::OpenResult;

// A folder name of its own keeps these files apart from those of the other reader tests.
class TextFileReaderOpenTest : public vqtest::TextFileFolder {
protected:
    TextFileReaderOpenTest() : TextFileFolder("text-file-reader-special") {}
};

// A path running through a regular file, as regular.txt/below, counts as Missing rather than
// NotRegular.
TEST_F(TextFileReaderOpenTest, OnlyRegularFilesAreOpened) {
    const std::string regular = write("regular.txt", "x\n");
    // The target is relative, and a link resolves that from its own folder, so it finds
    // regular.txt whatever the working folder is.
    fs::create_symlink("regular.txt", folder / "link.txt");
    // Asserted, since without the FIFO its case would meet a missing path instead.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    const struct {
        std::string path;
        OpenResult result;
    } cases[] = {
        {regular, OpenResult::Opened},
        {(folder / "link.txt").string(), OpenResult::Opened},
        {(folder / "missing.txt").string(), OpenResult::Missing},
        {regular + "/below", OpenResult::Missing},
        {folder.string(), OpenResult::NotRegular},
        {(folder / "pipe").string(), OpenResult::NotRegular},
        {"/dev/null", OpenResult::NotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TextFileReader reader;
        EXPECT_EQ(reader.open(c.path), c.result);
        std::string line;
        // A refused open leaves a reader that can still be asked and reports End; the limit of 10
        // lets "x" pass.
        EXPECT_EQ(reader.nextLine(line, 10),
                  c.result == OpenResult::Opened ? LineResult::Line : LineResult::End);
    }
}

} // namespace
