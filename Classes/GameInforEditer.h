#pragma once

#include <string>

#include "ResourcePathManager.h"

class KroFileUtiles;

// Settings that belong to the installation rather than to a game in progress, kept in
// "infor/infor.txt" in the writable directory.
class GameInforEditer {
  public:
    static GameInforEditer* getGameInfor();

    // Reads and parses the document file; true when it had content.
    bool initGameInfor(std::string path);
    // Fills the fields and pushes language and sound settings; true when the text is JSON.
    bool parseInforString(std::string text);
    std::string getSeasonInfoListString() const;
    bool saveSessonInforList();

    bool isFirstRunMe() const { return firstRun_; }
    void firstRunOverApp();
    void makeNew();

    bool needComments() const { return needComments_; }
    std::string getCommentUrl() const { return commentUrl_; }
    void setNeedComment(bool need, std::string url);

    int getClientId() const { return clientId_; }
    void setClientId(int id);

    int getInitLocale() const { return initLocale_; }

    // The player's switches, kept in the same file members as always. Each change applies at
    // once and is saved, so it survives a restart without waiting for the next background.
    bool isMusicOn() const;
    void setMusicOn(bool on);
    bool isEffectsOn() const;
    void setEffectsOn(bool on);
    // English or Chinese (any other value counts as English). Observers of
    // kLanguageChangedNotification redo their words when it changes.
    static constexpr const char* kLanguageChangedNotification = "GameInforEditer::languageChanged";
    static bool isChinese(Locale locale) { return locale == Locale_Chinese; }
    Locale getLanguage() const;
    void setLanguage(Locale locale);

  private:
    GameInforEditer();

    bool firstRun_ = true;
    bool needComments_ = false;
    std::string commentUrl_;
    KroFileUtiles* fileUtiles_;
    int clientId_ = 0;
    int initLocale_ = 3;
};

// Exported for callers outside the program: switches the rating request on and saves.
void g_SetNeedComment(std::string url);
