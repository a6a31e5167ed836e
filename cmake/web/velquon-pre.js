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
