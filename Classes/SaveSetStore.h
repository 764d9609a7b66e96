#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SaveJournal.h"

// Keeps the save set under "temp/" of the writable directory and switches it as a whole.
//
// A commit writes the whole new set once into one journal file, "temp/.journal": written and
// synced as "temp/.journal.writing", renamed into place and the folder synced. From that moment
// the new set is the save. Then the files of the set are written to their usual places (the
// layout every reader and tool knows) without syncing each one: a power cut may lose or cut
// them, but the journal still holds them, and the next start writes them again before anything
// reads "temp/". The journal is only ever replaced by the next commit, never deleted, so it
// always holds the newest set. A journal that is torn or invalid is not ours to apply: it is
// dropped and the files stand as they are.
//
// Saves of earlier builds (staged commits, see StagedSaveSet) are settled first.
class SaveSetStore {
  public:
    using Files = SaveJournal::Entries;  // name under "temp/", bytes

    struct CommitResult {
        // The new set is the save (its journal is on the disk).
        bool committed = false;
        // Files of a committed set whose own copy could not be written (the next start writes
        // them from the journal), or, when not committed, what could not be written.
        std::vector<std::string> failed;
        bool complete() const { return committed && failed.empty(); }
    };

    // Commits `files` as the new save set (see above). Files whose bytes this store already
    // wrote are not written again; window files of the registry not in the set are removed.
    CommitResult commit(const Files& files);

    // Run at start, before anything reads "temp/": finishes an interrupted staged commit of an
    // earlier build, then brings the files in line with the journal. False when that failed
    // and "temp/" may hold files of two sets: the caller must not offer the save.
    bool settle();

    // The committed set, when a journal holds one.
    const std::optional<Files>& committed() const { return committed_; }

    // The bytes of a committed file whose own copy could not be written: readers in this
    // process take these rather than the stale copy on disk.
    std::optional<std::string> unwrittenFile(const std::string& name) const;

    // Document names (relative to the writable directory).
    static std::string journalName();         // "temp/.journal"
    static std::string journalWritingName();  // "temp/.journal.writing"

  private:
    bool writeJournal(const Files& files);
    // Writes every file of the committed set that is not known to hold its bytes and removes
    // the registry's window files that are not in it; the names that failed are added.
    void writeLayout(std::vector<std::string>& failed);
    // Reads the journal on disk into committed_; drops it when it is not a whole journal.
    void loadJournal();
    // What this store knows each file to hold, from reading it back.
    void learnLayoutFromDisk();

    std::optional<Files> committed_;
    // Bytes each file of the layout is known to hold (written or read back by this store).
    std::map<std::string, std::string> written_;
};
