// The program's working folder in the page's file system: the data file unpacks the font and the
// resources there, and the game writes its log and its player's files there, as a desktop game
// does in the folder it is started in.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  try {
    FS.mkdir("/game");
  } catch (alreadyThere) {
    // The data file's loader or the storage made it first.
  }
  FS.chdir("/game");
});

// main sleeps between frames (Asyncify), and once it has slept this Emscripten (3.1.6) drops
// what main returns: the return reaches only Asyncify's promise handlers, and the program never
// ends, so the page never hears of the end or its code. These handlers end it with main's code,
// as a desktop program's return from main does. A program that never slept ends as before.
Module["preRun"].push(function () {
  if (typeof Asyncify !== "object" || Asyncify.asyncPromiseHandlers !== null) return;
  Asyncify.asyncPromiseHandlers = {
    resolve: function (code) {
      try {
        exit(code);
      } catch (ending) {
        // exit() ends the program by throwing ExitStatus, which has nowhere else to go here.
        if (!(ending instanceof ExitStatus)) throw ending;
      }
    },
    reject: function (error) {
      throw error;
    },
  };
});
