#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vq {

/// A turn at a file of the player's that other copies of the game may change at the same time,
/// such as a high-score table: held from reading the file to the last write of it, and ended when
/// it goes. Turns at one file are not nested.
///
/// On the desktop a turn does nothing: every copy of the game sees the same file, and the game's
/// own locking keeps them apart. In a web browser each tab has its own copy of the working folder
/// (/game, in memory) and the files last in the browser's storage (IndexedDB, one database per
/// game, named after the page's Module.storageName or else the program). Taking a turn there
/// waits for other tabs' turns at the same file (a Web Lock) and then brings in the file as the
/// last turn stored it; ending it stores the file as it is then, or its absence, and lets the
/// next tab in only once that is committed. Before main() the engine fills /game with the files
/// stored on the last visit, never over the page's own files, and it keeps its log
/// (LogManager::fileName) from one visit to the next. Where the browser keeps nothing (no
/// IndexedDB, or storage blocked) the files last for the session, and the log says so once.
class FileTurn {
public:
    /// Takes a turn at the file at path (relative to the working folder, or absolute), waiting
    /// at most wait for another tab's turn at it to end.
    FileTurn(const std::string& path, std::chrono::milliseconds wait);
    /// Ends the turn: in a browser, stores the file and lets the next tab take its turn.
    ~FileTurn();
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    /// Whether the turn was taken. False only when another tab held the file longer than the
    /// wait: the file was not brought in, and ending the turn stores nothing.
    bool isTaken() const { return turn >= 0; }

    /// Brings in, without a turn, the file as another tab stored it since this one last saw it;
    /// for reading a file to show it. Cheap enough for every frame: it never waits, and does
    /// nothing on the desktop.
    static void refresh(const std::string& path);

private:
    int32_t turn = -1;
};

} // namespace vq
