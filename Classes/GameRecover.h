#pragma once

#include <string>
#include <utility>
#include <vector>

// Saves the game in progress under "temp/" of the writable directory and resumes it.
//
// The save is switched as a whole: a dump writes the new set of files into a staging
// directory and commits it with a marker, so a dump killed at any moment leaves either the
// previous complete save or the new one. An interrupted commit is finished (or the staging
// thrown away) before the recover file is read.
class GameRecover {
  public:
    static GameRecover* getRecover();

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
    bool recover(bool clearFirst);

    // Document names of the save files.
    static std::string recoverFileName();  // "temp/recover.txt"
    static std::string propsFileName();    // "temp/gettedProps.txt"
    static std::string windFileName(const std::string& configFileName);

    // Replaces the whole save set at once: every (name under "temp/", text) pair is written to
    // the staging directory, then a commit marker switches them in. Window files of the
    // registry that are not in the set are removed, so no file of an older save is mixed in.
    // False when a write failed before the marker (the previous save stays as it was) or when
    // switching failed after it (the next settleInterruptedDump finishes the switch); then
    // `failedName`, when given, names the file whose write failed ("" for the switch itself).
    static bool commitSaveSet(const std::vector<std::pair<std::string, std::string>>& files,
                              std::string* failedName = nullptr);
    // Finishes a commit that was interrupted, or drops an incomplete staging set. Runs before
    // the recover file is read.
    static void settleInterruptedDump();

    // Test hook, called before every rename or removal of a commit with a short description of
    // the step. Returning false makes that step fail. Null (the default) means no fault.
    using CommitStepHook = bool (*)(const std::string& step);
    static void setCommitStepHook(CommitStepHook hook);

  private:
    // Reports a save that cannot be shown (the log line `why`, the assertion at `line`), turns it
    // off and starts a new game from the shipped windows.
    void startNewGameInstead(const std::string& why, int line);
    GameRecover();
    std::string recoverJsonString() const;
    // Hands the saved puzzle variables to the rules (null: not in the save).
    void applyPuzzleState(const bool* chessBoardOpened, const int* usedMaskNum);
    // Takes the rules' current puzzle variables into the fields.
    void refreshPuzzleState();
    static void logFailedSave(const std::vector<std::pair<std::string, std::string>>& set,
                              const std::string& failedName);
    std::string readSaveFile(const std::string& docName, const char* function, bool& ok);

    bool needRecover_ = false;
    bool chessBoardOpened_ = false;
    int usedMaskNum_ = 0;
    int baseWindTag_ = -1;
    int popWindTag_ = -1;
};
