#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AutosaveThrottle.h"
#include "GameLogic.h"
#include "SaveFingerprint.h"
#include "SaveSetStore.h"
#include "SaveWriter.h"
#include "WindowTextCache.h"

// Saves the game in progress under "temp/" of the writable directory and resumes it.
//
// The save is switched as a whole (see SaveSetStore): a dump cut short at any moment, by a kill
// or a power cut, leaves either the previous complete save or the new one. An interrupted
// commit is finished before the recover file is read; when it cannot be, no save is offered.
class GameRecover {
  public:
    static GameRecover* getRecover();
    // The save once the game made it; null before (asking does not make it).
    static GameRecover* existing();

    bool needRecover() const { return needRecover_; }
    int getBaseWindTag() const { return baseWindTag_; }
    int getPopWindTag() const { return popWindTag_; }

    bool initRecoverData();
    bool saveRecoverData();
    bool savePropsData(std::string text);
    bool saveGameWindData(std::string fileName, std::string text);
    std::string getGameWindFileData(std::string fileName, bool& ok);
    std::string getPropsFileData(bool& ok);
    // Whether the save holds a copy of the window file (whatever its content).
    bool hasGameWindFile(const std::string& fileName) const;

    bool dumpRecoverFile();
    bool removeRecover();

    // Saves the game in progress as it is played; the host calls it at every frame with a
    // steady time in seconds. A change a player could lose (see SaveFingerprint) is saved at
    // most once a second (see AutosaveThrottle): this thread gathers the set, writing again
    // only the windows that changed, and the save's own thread commits and syncs it (see
    // SaveWriter). A save that fails is logged and tried again; the game goes on.
    void autosave(double nowSeconds);
    // The same on a steady clock's real time: a kill loses at most the real second before it,
    // however fast a script runs the game's own time. The hosts call it at every frame.
    void autosaveNow();
    // Off: no autosave from now on in this process (saves are made on leaving only); a save
    // under way is finished and the save's thread ends. For processes that fork to play on.
    void setAutosaveOn(bool on);
    bool isAutosaveOn() const { return !autosaveOff_; }
    // Autosaves handed to the save's thread so far in this process.
    int autosaveCount() const { return autosaveCount_; }
    // Returns once the save's thread has written every autosave handed to it.
    void waitForAutosaves() const;
    // Writes every autosave handed over and ends the save's thread (the next autosave starts
    // another): run before the engine's services go, which the writes use.
    static void finishAutosaves();
    bool recover(bool clearFirst);

    // Document names of the save files.
    static std::string recoverFileName();  // "temp/recover.txt"
    static std::string propsFileName();    // "temp/gettedProps.txt"
    static std::string windFileName(const std::string& configFileName);

    // Replaces the whole save set at once with every (name under "temp/", text) pair; window
    // files of the registry that are not in the set are removed, so no file of an older save
    // is mixed in. True when the set was committed and every file of it written; otherwise
    // `failedNames`, when given, lists what could not be written.
    static bool commitSaveSet(const std::vector<std::pair<std::string, std::string>>& files,
                              std::vector<std::string>* failedNames = nullptr);
    // Finishes a commit that was interrupted. Runs before the recover file is read. False when
    // it could not be finished (the files may then belong to two sets).
    static bool settleInterruptedDump();
    // Syncs the plain copies the last saves wrote, so that the next save carries only what
    // changed; off the save's path (the saving thread runs it when idle).
    static bool syncSavedFiles();

  private:
    // Reports a save that cannot be shown (the log line `why`, the assertion at `line`), turns it
    // off and starts a new game from the shipped windows.
    void startNewGameInstead(const std::string& why, int line);
    GameRecover();
    std::string recoverJsonString() const;
    // Hands the saved puzzle variables to the rules (null: not in the save).
    void applyPuzzleState(const bool* chessBoardOpened, const int* usedMaskNum);
    // Gives the rules the saved board, when the save holds one.
    void applySavedChessboard() const;
    // Takes the rules' current puzzle variables into the fields.
    void refreshPuzzleState();
    static void logFailedSave(const std::vector<std::pair<std::string, std::string>>& set,
                              const std::vector<std::string>& failedNames);
    std::string readSaveFile(const std::string& name, const char* function, bool& ok);
    // Writes one file of the save on its own, inside the committed set when there is one.
    bool saveOneFile(const std::string& name, const std::string& text);
    // The whole set a dump writes now: inventory, every loaded window, recover file last.
    std::vector<std::pair<std::string, std::string>> gatherSaveSet();

    // Whether a game is on screen to be autosaved (not the menu, not a loading screen).
    static bool hasGameToAutosave();
    void postAutosave();
    void logAutosaveOutcome();
    // Fork handlers (see SaveWriter): the child keeps none of the parent's save thread.
    static void holdWriterForFork();
    static void releaseWriterAfterFork();
    static void abandonWriterInChild();

    bool needRecover_ = false;
    bool chessBoardOpened_ = false;
    int usedMaskNum_ = 0;
    // The cells of the board's tiles; none while the board was never laid out.
    std::optional<Chessboard::Cells> chessBoardCells_;
    int baseWindTag_ = -1;
    int popWindTag_ = -1;
    SaveSetStore store_;
    WindowTextCache windowTexts_;

    bool autosaveOff_ = false;
    int autosaveCount_ = 0;
    SaveFingerprint fingerprint_;
    AutosaveThrottle throttle_;
    // Made at the first autosave: a process that autosaves nothing runs no extra thread.
    std::unique_ptr<SaveWriter> writer_;
    // What the save's thread reports of its last commit, for this thread to log.
    struct AutosaveOutcome {
        bool committed = false;
        std::vector<std::string> failed;
    };
    std::mutex outcomeMutex_;
    std::optional<AutosaveOutcome> outcome_;
    // The last autosave failed (logged once until one succeeds again).
    bool autosaveFailing_ = false;
};
