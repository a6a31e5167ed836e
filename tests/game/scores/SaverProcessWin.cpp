// The other game of the race tests on Windows: test_game_scores_saver.exe, started from beside
// the test program with its standard input and output on two pipes.
#include "SaverProcess.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace scorestest {

namespace {

// Measures first and converts second: the call without a buffer returns the number of wide
// characters, and the next one fills a string of that size. The size is passed in, so no
// terminator is counted: "Zoë" is 4 bytes and becomes 3 wide characters. Empty text makes both
// calls return 0 and gives an empty string.
std::wstring widen(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// The saver program, in the folder this test program runs from.
std::wstring saverProgram() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer's size means the path was cut, so the call is repeated with
    // twice the room: 260, then 520.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    // The + 1 keeps the separator, and turns npos into 0 if there is none.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"test_game_scores_saver.exe";
}

// One argument of a command line; the tests' paths hold no quotes.
std::wstring quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}

void closeHandle(HANDLE& handle) {
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

// A null process means that the saver never started or has already been waited for; finish() and
// kill() both check it.
struct Saver::Process {
    HANDLE process = nullptr;
    HANDLE fromChild = nullptr;
    HANDLE toChild = nullptr;
};

Saver::Saver(const std::string& table, const nivlet::HighScoreEntry& saved,
             std::optional<nivlet::SaveStage> holdAt)
    : process(std::make_unique<Process>()) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE upRead = nullptr;
    HANDLE upWrite = nullptr;
    HANDLE downRead = nullptr;
    HANDLE downWrite = nullptr;
    if (CreatePipe(&upRead, &upWrite, &inherited, 0) == 0 ||
        CreatePipe(&downRead, &downWrite, &inherited, 0) == 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    // Only the saver's own ends go to it.
    SetHandleInformation(upRead, HANDLE_FLAG_INHERIT, 0);
    // A saver that inherited the write end of its own input would keep that pipe open itself, and
    // while held would never see the test go away.
    SetHandleInformation(downWrite, HANDLE_FLAG_INHERIT, 0);

    const std::wstring program = saverProgram();
    const std::string hold(1, holdAt ? stageLetter(*holdAt) : '-');
    char time[32];
    // 17 significant digits bring the same double back from strtod in the saver.
    std::snprintf(time, sizeof time, "%.17g", saved.time);
    // The order is the one SaverMain.cpp reads, and the quotes keep a path or name with spaces in
    // one argument. CreateProcessW may write into this buffer, so it can't be const.
    std::wstring command = quoted(program) + L" " + quoted(widen(table)) + L" " +
                           std::to_wstring(saved.seeds) + L" " + std::to_wstring(saved.levels) +
                           L" " + widen(time) + L" " + quoted(widen(saved.name)) + L" " +
                           widen(hold);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = downRead;
    startup.hStdOutput = upWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started) != 0) {
        process->process = started.hProcess;
        CloseHandle(started.hThread);
    } else {
        ADD_FAILURE() << "cannot start the saver: error " << GetLastError();
    }
    // While the test kept its copy of the write end open, the pipe would not break when the saver
    // exits, and nextStage() would wait for its deadline instead of returning 'e'.
    CloseHandle(upWrite);
    CloseHandle(downRead);
    process->fromChild = upRead;
    process->toChild = downWrite;
}

Saver::~Saver() {
    if (process->process != nullptr) {
        kill();
    }
    closeHandle(process->fromChild);
    closeHandle(process->toChild);
}

// Peeks before reading, because ReadFile would block on an empty pipe with no way to time out.
// Gives 'e' once the pipe has ended and '-' after ten seconds of silence.
char Saver::nextStage() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
        DWORD available = 0;
        const bool open =
            PeekNamedPipe(process->fromChild, nullptr, 0, nullptr, &available, nullptr) != 0;
        if (!open || available > 0) {
            // A pipe whose writer has gone still gives what was written before.
            char letter = 0;
            DWORD read = 0;
            return ReadFile(process->fromChild, &letter, 1, &read, nullptr) != 0 && read == 1
                       ? letter
                       : 'e';
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "the save hangs";
            return '-';
        }
        Sleep(2);
    }
}

void Saver::release() const {
    // The saver waits for one byte and ignores its value.
    const char word = 'g';
    DWORD written = 0;
    EXPECT_NE(WriteFile(process->toChild, &word, 1, &written, nullptr), 0);
    EXPECT_EQ(written, 1u);
}

// Gives -1 without a running saver, after a timeout or if the code can't be read. The handle is
// closed here, so a second call gives -1 too.
int Saver::finish() {
    if (process->process == nullptr) {
        return -1;
    }
    if (WaitForSingleObject(process->process, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the save does not end";
        kill();
        return -1;
    }
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process->process, &code) != 0;
    closeHandle(process->process);
    return known ? static_cast<int>(code) : -1;
}

// TerminateProcess only starts the end of the process, so the wait is what makes sure that it is
// gone on return.
void Saver::kill() {
    if (process->process == nullptr) {
        return;
    }
    TerminateProcess(process->process, 9);
    WaitForSingleObject(process->process, 30000);
    closeHandle(process->process);
}

} // namespace scorestest
