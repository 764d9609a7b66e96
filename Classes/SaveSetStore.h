#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SaveJournal.h"

// Keeps the save set under "temp/" of the writable directory and switches it as a whole.
//
// A commit first writes one journal and syncs it (one fsync). Journals go in turns into two
// files, "temp/.journal" and "temp/.journal.b", each overwritten in place: a power cut while
// one is written leaves it torn, and the other one, synced before, is the save. The valid one
// of the higher generation is the newest. From the sync on, the new set is the save. Then the
// files of the set are written in place to their usual places (the layout every reader and
// tool knows), without syncing.
//
// The journal names every file of the save set (every window of the registry, the inventory
// and the recover file) with the versions of it that a power cut during the commit may leave
// and the version the commit writes. It carries the bytes only where the start may need them:
// of files the commit changes, and of those an earlier commit wrote that were not synced
// since. So a save after one window changed writes that window, not the whole set.
//
// At start the journal repairs only what a power cut can do to its own commit: a file still
// absent (a new one), empty, torn (every byte from one of the versions), or still holding a
// version before. A file that is anything else was written after the commit by someone else
// (a tool, an earlier build): that newer save wins, and the journal stands down without
// touching any file. Files of the set that the commit removed are removed.
//
// Saves of earlier builds (staged commits, see StagedSaveSet, and whole-set journals in
// "temp/.journal") are settled as those builds did.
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

    // Most earlier versions of a file kept unsynced; past them its copy waits for the next
    // sync, so a journal lists at most this many, the current one and the committed one.
    static constexpr std::size_t kMaxEarlier = 3;

    // The most bytes a journal may hold (two versions of every file of the largest save set,
    // many times over); a larger one is refused unread.
    static constexpr std::size_t kMaxJournalBytes = 32u << 20;  // 32 MiB

    // Commits `files` as the new save set (see above); files of the save set not in it are
    // removed. Files whose bytes this store already wrote are not written again.
    CommitResult commit(const Files& files);

    // Run at start, before anything reads "temp/": finishes an interrupted staged commit of an
    // earlier build, then brings the files in line with the journal (see above). False when
    // that failed and "temp/" may hold files of two sets: the caller must not offer the save.
    bool settle();

    // Pushes the plain copies written since they were last synced to the disk, so that later
    // commits need not carry them. Off the commit's path: run by the save's writer when idle.
    bool syncWrittenFiles();

    // A file of the save set was written by other means (not this store): forget what it held.
    void forget(const std::string& name) { onDisk_.erase(name); }

    // The committed set, when a journal holds one.
    const std::optional<Files>& committed() const { return committed_; }

    // The bytes of a committed file whose own copy could not be written: readers in this
    // process take these rather than the stale copy on disk.
    std::optional<std::string> unwrittenFile(const std::string& name) const;

    // Document names (relative to the writable directory).
    static std::string journalName();  // "temp/.journal", the first of the two journals
    static std::vector<std::string> journalNames();
    static std::string journalWritingName();  // "temp/.journal.writing" of earlier builds
    // The names of the save set (under "temp/"): every registry window, inventory, recover.
    static std::vector<std::string> saveSetNames();

  private:
    // True when a file has had so many unsynced versions that the next journal could not
    // list them all.
    bool needsSyncBeforeCommit() const;
    // A version of a plain file that a power cut may still bring back.
    struct Earlier {
        std::optional<std::string> bytes;
        std::uint32_t crc = 0;  // of the bytes
        // Left by a creation or a removal (lasts once the folder is synced); otherwise by a
        // write of data (lasts once the file is synced).
        bool byEntry = false;
    };
    // What this store knows a plain file to hold; nothing for no file.
    struct Known {
        std::optional<std::string> bytes;
        std::uint32_t crc = 0;  // of the bytes, computed once
        bool synced = false;    // its data is on the disk (found at start, or synced)
        std::vector<Earlier> earlier;
        // The file's inode, size and change time when this store last wrote or read it: another
        // writer (a second process on the folder) shows as a different stamp.
        std::string stamp;
    };
    bool writeJournal(const SaveJournal::Changes& changes);
    SaveJournal::Changes changesTo(const Files& files);
    // The committed bytes of a file of the set; null when the set has none.
    const std::string* committedBytes(const std::string& name) const;
    const Known& known(const std::string& name);
    // Records what a plain file holds now (its checksum `crc` when already known).
    Known& holds(const std::string& name, std::optional<std::string> bytes, bool synced,
                 std::optional<std::uint32_t> crc = std::nullopt);
    // Brings every plain file to the version `changes` writes; failures are added to `failed`.
    void writeLayout(const SaveJournal::Changes& changes, std::vector<std::string>& failed);
    // Settles a journal of this build's layout.
    bool applyChanges(const SaveJournal::Changes& changes);
    // Settles a whole-set journal of an earlier build, as that build did.
    bool applyWholeSet(const Files& files);
    void dropJournal();
    // The folder was synced: every creation and removal so far lasts.
    void foldersSynced();
    void wrote(const std::string& name, std::optional<std::string> bytes);
    // Syncs every plain copy not yet synced, and their folder.
    bool syncPlainCopies();
    // Takes in what another writer put in the plain files since this store last saw them.
    void takeInOtherWrites();
    // Picks the journal file and generation for the next commit from what the two hold now.
    void chooseJournalSlot();
    // Reads the two journals: the newest valid one is applied (see above).
    bool settleJournals();

    std::optional<Files> committed_;
    std::map<std::string, Known> onDisk_;
    // The journal file the next commit writes (0 or 1), and its generation.
    int nextSlot_ = 0;
    std::uint32_t nextGeneration_ = 1;
};
