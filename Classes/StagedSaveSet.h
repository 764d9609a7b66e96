#pragma once

#include <string>
#include <utility>
#include <vector>

// The save layout of earlier builds: the new set is written file by file into "temp/.staging/"
// (each file written, synced and renamed), a commit marker "temp/.commit" listing the set is
// written the same way, and then every staged file is renamed into "temp/".
//
// The game no longer saves this way (see SaveSetStore), but saves written by earlier builds
// must still resume: a start finds their interrupted commits here and finishes them. Writing
// is kept so that tests can leave such saves behind, and so that the crash-state checker can
// compare the two designs.
class StagedSaveSet {
  public:
    using Files = std::vector<std::pair<std::string, std::string>>;  // name under "temp/", bytes

    // Writes `files` staged and commits them. False when a write failed before the marker
    // (the previous save stays; `failedName` names the file, when given) or when switching
    // failed after it (the next settle finishes the switch; `failedName` is "").
    static bool commit(const Files& files, std::string* failedName = nullptr);

    // Finishes a commit that was interrupted, or drops an incomplete staging set. False when
    // a marked commit could not be finished: "temp/" may then hold files of two sets.
    static bool settle();

    // Whether anything of a staged commit is on disk (the staging folder or the marker).
    static bool hasLeftovers();
};
