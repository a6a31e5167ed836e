// The JavaScript half of FileTurnWeb.cpp: the player's files in the browser's storage.
//
// Each tab runs the game in a folder of its own in memory (/game), so what must outlive the tab
// goes to IndexedDB: one database per game, one object store "files" keyed by the name in the
// folder, each value {bytes, version}. bytes is null where a turn left the file absent. version
// counts the turns that stored the file (raised inside the storing transaction, so it only grows;
// the log, kept without turns, stays at 0), and each tab remembers the version its copy came
// from: a turn brings in the stored file only when another tab changed it since, so what this
// tab wrote outside a turn stays until then.
// Turns at one file take a Web Lock named after the database and the file, across the tabs of
// the origin. A store is announced on a BroadcastChannel, so that a tab showing the file can
// bring it in without touching storage every frame.
mergeInto(LibraryManager.library, {
  $VQFileTurns__deps: ["$FS", "$PATH", "$PATH_FS"],
  $VQFileTurns__postset: "VQFileTurns.start();",
  $VQFileTurns: {
    // The player's folder, where the program runs (the page's loader unpacks its files there).
    folder: "/game",
    // The engine's log (LogManager::fileName), kept from one visit to the next so that a game
    // that went wrong can still be read afterwards.
    logName: "velquon.log",
    // A file a player's game writes is small; one larger than this is kept for the session only.
    maxBytes: 1048576,
    // The storage may never answer the first open (some browsers, storage under a policy); the
    // game must start without it then.
    openWaitMs: 5000,

    database: "",
    db: null,
    channel: null,
    // What the database held at start, until the folder is filled before main().
    loaded: {},
    // The names of the page's own files in the folder: never stored, never written over.
    bundle: {},
    // Version of each file that this tab's copy came from (0: none stored).
    seen: {},
    // The newest version another tab announced for each file, and its bytes.
    announced: {},
    turns: {},
    nextTurn: 0,
    // Lines for the engine's log, which FileTurnWeb.cpp writes; the console has them at once.
    notes: [],
    warned: {},

    start: function() {
      VQFileTurns.mendRename();
      const name = Module["storageName"] || VQFileTurns.programName();
      VQFileTurns.database = "velquon-files:" + name;
      addOnPreRun(VQFileTurns.load);
      addOnPreMain(VQFileTurns.fillFolder);
      addOnExit(VQFileTurns.keepLog);
      if (typeof document != "undefined") {
        // Closing a tab ends no program; the log is stored as the page goes out of sight.
        document.addEventListener("visibilitychange", () => {
          if (document.visibilityState == "hidden") VQFileTurns.keepLog();
        });
      }
    },

    // This Emscripten's MEMFS keeps a file that a rename replaced findable under its name, so
    // removing the new file brought the old one back: a table saved over, or taken away by
    // another tab's turn, came back as it was before. The replaced file goes for good here.
    mendRename: function() {
      const rename = FS.rename;
      FS.rename = function(oldPath, newPath) {
        const replaced = FS.analyzePath(newPath, true).object;
        rename(oldPath, newPath);
        if (replaced && FS.lookupPath(newPath, {follow: false}).node !== replaced) {
          FS.hashRemoveNode(replaced);
        }
      };
    },

    // The program's script name without ".js"; read while the script itself runs.
    programName: function() {
      const script = typeof document != "undefined" ? document.currentScript : null;
      const match = script ? /([^\/?#]+?)(\.js)?(?:[?#].*)?$/.exec(script.src) : null;
      return match ? match[1] : "velquon";
    },

    note: function(text) {
      console.warn(text);
      VQFileTurns.notes.push(text);
    },
    // Files last for this session only: said once.
    giveUp: function(reason) {
      if (VQFileTurns.db) VQFileTurns.db.close();
      VQFileTurns.db = null;
      if (VQFileTurns.warned.storage) return;
      VQFileTurns.warned.storage = true;
      VQFileTurns.note("player's files last for this session only: " + reason);
    },

    // ---- IndexedDB as promises ----
    settled: function(request) {
      return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    },
    committed: function(transaction) {
      return new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onerror = transaction.onabort = () => {
          reject(transaction.error || new Error("the transaction was aborted"));
        };
      });
    },
    open: function() {
      return new Promise((resolve, reject) => {
        if (typeof indexedDB == "undefined" || !indexedDB) {
          throw new Error("this browser has no IndexedDB");
        }
        const request = indexedDB.open(VQFileTurns.database, 1);
        request.onupgradeneeded = () => request.result.createObjectStore("files");
        VQFileTurns.settled(request).then(resolve, reject);
      });
    },
    readAll: function(db) {
      return new Promise((resolve, reject) => {
        const records = {};
        const transaction = db.transaction("files", "readonly");
        const cursor = transaction.objectStore("files").openCursor();
        cursor.onsuccess = () => {
          if (!cursor.result) return;
          records[cursor.result.key] = cursor.result.value;
          cursor.result.continue();
        };
        VQFileTurns.committed(transaction).then(() => resolve(records), reject);
      });
    },
    read: function(key) {
      const transaction = VQFileTurns.db.transaction("files", "readonly");
      return VQFileTurns.settled(transaction.objectStore("files").get(key));
    },

    // ---- before main() ----
    load: function() {
      const files = VQFileTurns;
      try {
        FS.mkdirTree(files.folder);
      } catch (error) {
        // It is there already.
      }
      addRunDependency("vq-file-turns");
      let waiting = true;
      function finish() {
        if (!waiting) return;
        waiting = false;
        removeRunDependency("vq-file-turns");
      }
      const timer = setTimeout(() => {
        files.giveUp("the browser's storage did not answer");
        finish();
      }, files.openWaitMs);
      files.open().then((db) => {
        if (!waiting) {
          db.close();
          return;
        }
        files.db = db;
        if (typeof BroadcastChannel == "function") {
          files.channel = new BroadcastChannel(files.database);
          files.channel.onmessage = (event) => files.hear(event.data);
        }
        if (typeof navigator == "undefined" || !navigator.locks) {
          files.note("player's files: this browser has no Web Locks, so two tabs saving at " +
                     "the very same moment may lose one save");
        }
        return files.readAll(db).then((records) => {
          files.loaded = records;
        });
      }).catch((error) => {
        files.giveUp(String(error));
      }).then(() => {
        clearTimeout(timer);
        finish();
      });
    },
    // Runs once everything the page preloads is in the folder.
    fillFolder: function() {
      const files = VQFileTurns;
      try {
        FS.readdir(files.folder).forEach((name) => {
          if (name != "." && name != "..") files.bundle[name] = true;
        });
      } catch (error) {
        // No folder, so no page files in it.
      }
      for (const key in files.loaded) {
        try {
          files.put(key, files.loaded[key]);
        } catch (error) {
          files.note("player's files: " + key + " could not be put back: " + error);
        }
      }
      files.loaded = {};
    },

    // ---- the folder ----
    keyOf: function(path) {
      const absolute = PATH_FS.resolve(path);
      const prefix = VQFileTurns.folder + "/";
      return absolute.indexOf(prefix) == 0 ? absolute.slice(prefix.length) : absolute;
    },
    pathOf: function(key) {
      return key.charAt(0) == "/" ? key : VQFileTurns.folder + "/" + key;
    },
    isBundle: function(key) {
      return key.charAt(0) != "/" && VQFileTurns.bundle[key.split("/")[0]] === true;
    },
    // The file's bytes; null when it is absent; undefined when it cannot be kept (not a plain
    // file, or too large), so that what storage holds stays as it is.
    contents: function(key) {
      const path = VQFileTurns.pathOf(key);
      const found = FS.analyzePath(path);
      if (!found.exists) return null;
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return undefined;
      if (stat.size > VQFileTurns.maxBytes) {
        if (!VQFileTurns.warned[key]) {
          VQFileTurns.warned[key] = true;
          VQFileTurns.note("player's files: " + key + " is too large to keep (" + stat.size +
                           " bytes); it lasts for this session only");
        }
        return undefined;
      }
      return FS.readFile(path);
    },
    // Puts a stored record's file in the folder, unless this tab's copy already came from it.
    bringIn: function(key, record) {
      const version = record ? record.version : 0;
      if (version !== (VQFileTurns.seen[key] || 0)) VQFileTurns.put(key, record);
    },
    // Makes the file in the folder the record's, or removes it when the record is an absence.
    put: function(key, record) {
      const files = VQFileTurns;
      files.seen[key] = record ? record.version : 0;
      if (files.isBundle(key)) return;
      const path = files.pathOf(key);
      if (record && record.bytes) {
        FS.mkdirTree(PATH.dirname(path));
        FS.writeFile(path, record.bytes);
      } else if (FS.analyzePath(path).exists && FS.isFile(FS.stat(path).mode)) {
        FS.unlink(path);
      }
    },
    hear: function(message) {
      const heard = VQFileTurns.announced[message.key];
      if (!heard || heard.version < message.record.version) {
        VQFileTurns.announced[message.key] = message.record;
      }
    },
    store: async function(key) {
      const files = VQFileTurns;
      const bytes = files.contents(key);
      if (bytes === undefined || files.isBundle(key)) return;
      const record = {bytes: bytes, version: 0};
      const transaction = files.db.transaction("files", "readwrite", {durability: "strict"});
      const table = transaction.objectStore("files");
      const current = table.get(key);
      current.onsuccess = () => {
        record.version = (current.result ? current.result.version : 0) + 1;
        table.put(record, key);
      };
      await files.committed(transaction);
      files.seen[key] = record.version;
      if (files.channel) files.channel.postMessage({key: key, record: record});
    },
    keepLog: function() {
      const files = VQFileTurns;
      if (!files.db) return;
      try {
        const bytes = files.contents(files.logName);
        if (!bytes) return;
        const transaction = files.db.transaction("files", "readwrite");
        transaction.objectStore("files").put({bytes: bytes, version: 0}, files.logName);
        files.committed(transaction).catch((error) => {
          files.note("player's files: the log could not be stored: " + error);
        });
      } catch (error) {
        files.note("player's files: the log could not be stored: " + error);
      }
    },

    // ---- turns ----
    // Resolves to the lock's release, or to null when another tab kept it past the wait.
    lock: function(key, waitMs) {
      if (typeof navigator == "undefined" || !navigator.locks) {
        return Promise.resolve(() => {});
      }
      return new Promise((resolve) => {
        const controller = new AbortController();
        const timer = setTimeout(() => controller.abort(), waitMs);
        const name = VQFileTurns.database + ":" + key;
        navigator.locks.request(name, {signal: controller.signal}, () => {
          clearTimeout(timer);
          return new Promise((release) => resolve(release));
        }).catch(() => {
          clearTimeout(timer);
          resolve(null);
        });
      });
    },
    // The turn's number, or -1 when the wait ran out.
    take: async function(path, waitMs) {
      const files = VQFileTurns;
      const key = files.keyOf(path);
      const release = await files.lock(key, waitMs);
      if (!release) return -1;
      const turn = files.nextTurn++;
      const held = {key: key, release: release, store: files.db !== null};
      files.turns[turn] = held;
      if (held.store) {
        try {
          files.bringIn(key, await files.read(key));
        } catch (error) {
          // Storing a copy that missed another tab's save would lose that save.
          held.store = false;
          files.note("player's files: " + key + " could not be brought in from storage, so " +
                     "this turn keeps it for the session only: " + error);
        }
      }
      return turn;
    },
    end: async function(turn) {
      const files = VQFileTurns;
      const held = files.turns[turn];
      delete files.turns[turn];
      if (!held) return;
      try {
        if (held.store && files.db) await files.store(held.key);
      } catch (error) {
        files.note("player's files: " + held.key + " could not be stored, so it lasts for " +
                   "this session only: " + error);
      }
      held.release();
    },
    refresh: function(path) {
      const files = VQFileTurns;
      const key = files.keyOf(path);
      const heard = files.announced[key];
      if (!heard) return;
      delete files.announced[key];
      if (heard.version > (files.seen[key] || 0)) {
        try {
          files.bringIn(key, heard);
        } catch (error) {
          files.note("player's files: " + key + " could not be brought in: " + error);
        }
      }
    },
  },

  vq_file_turn_refresh__deps: ["$VQFileTurns"],
  vq_file_turn_refresh: function(path) {
    VQFileTurns.refresh(UTF8ToString(path));
  },

  // Copies the oldest note for the log into buffer; its length, or 0 when there is none.
  vq_file_turn_next_note__deps: ["$VQFileTurns"],
  vq_file_turn_next_note: function(buffer, size) {
    const text = VQFileTurns.notes.shift();
    if (text === undefined) return 0;
    stringToUTF8(text, buffer, size);
    return Math.max(1, lengthBytesUTF8(text));
  },
});
