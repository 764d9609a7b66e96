#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {
class TextureCache;
class Texture2D;
}  // namespace engine

// The receiver of a texture preload's reports.
class TexturePreLoadCallBack {
  public:
    virtual ~TexturePreLoadCallBack() = default;

    // One asynchronous texture has arrived; `left` are still outstanding. The text is always
    // "NULL-Str".
    virtual void textureLoaded(int left, std::string text) = 0;
    // Reserved: the preloader never calls it.
    virtual void textureTimeout(int left, std::string text) {
        (void)left;
        (void)text;
    }
    // The load has ended: everything arrived, nothing was queued, or the rest was ignored.
    virtual void loadOver() = 0;
};

// The process-wide texture preloader. A loading screen queues texture names, starts an
// asynchronous load through the engine's texture cache and hears about every texture and about
// the end. A load never hangs on a slow texture: once five or fewer remain, a deadline of two
// seconds per remaining texture is armed, after which the rest are ignored.
//
// It is a Ref so that the engine scheduler can call it back (the deadline, the cache purge).
class TexturePreLoad : public engine::Ref {
  public:
    // With this many outstanding textures or fewer the ignore deadline is armed.
    static constexpr int kIgnoreThreshold = 5;
    static constexpr float kSecondsPerRemainingTexture = 2.f;
    static constexpr float kAutoClearDelay = 0.5f;

    static TexturePreLoad* getInstance();

    bool isBusy() const { return busy; }

    // Queues names for the next start; refused (and dropped) while a load runs.
    void addTask(std::string name);
    void addTask(std::vector<std::string> names);

    // Loads every queued name in the background, reporting to `receiver` (not owned).
    void startAsync(TexturePreLoadCallBack* receiver);
    // Loads every queued name at once on this thread, without reports.
    void startSync();

    // Forgets the receiver; later reports go nowhere.
    void cancelCallback();
    // Forgets the receiver only when it is `receiver`: a receiver that goes away calls this so
    // that the preloader never reports to a destroyed object.
    void detachCallback(const TexturePreLoadCallBack* receiver);
    void setAutoClearMemery() { autoClear = true; }
    // Drops from the texture cache every texture queued since the last call.
    void clearCurrentLoadedTexture();

    // One texture through the engine cache. Synchronous loads return the texture; an
    // asynchronous load returns null and reports through textureLoadedCallback.
    engine::Texture2D* loadTexture(std::string name, bool async);

    // Queue builders; each returns the number of tasks it added.
    int preLoadOuterTexture();
    int preLoadInnerTexture(int value);
    int preLoadMainPageTexture();
    int preLoadInitGuideTexture();
    int preLoadSctionSelectorTexture();
    int preLoadSeasonSelectorTexture();
    int preInGameTexture(int value);
    int preLoadGirlSkerryTexture();
    int preLoadHDCurtainFrameLayerTexture(int value);
    int preLoadCurtainTexture(int value, bool flag);

    // Scheduled handlers.
    void textureLoadedCallback(engine::Ref* object);
    void timeToIgnoreTheRestImage(float dt);
    void toClearSomeBuffer(float dt);

    // State, for the loading screen and for tests.
    int getLeft() const { return left; }
    int getTotal() const { return total; }
    int getPendingTaskCount() const { return static_cast<int>(pendingTasks.size()); }
    const std::vector<std::string>& getPendingTasks() const { return pendingTasks; }
    const std::vector<std::string>& getLoadedTextures() const { return loadedTextures; }
    TexturePreLoadCallBack* getCallBack() const { return callBack; }
    bool isIgnoreDeadlineArmed() const;

  private:
    TexturePreLoad();
    void loadOver();
    // Completions of a load that has already ended are late: counted as such and ignored.
    void asyncTextureArrived(engine::Ref* object, unsigned long loadId);
    void armIgnoreDeadline();
    void cancelIgnoreDeadline();
    static engine::TextureCache* textureCache();

    TexturePreLoadCallBack* callBack = nullptr;
    std::vector<std::string> pendingTasks;
    std::vector<std::string> loadedTextures;
    bool busy = false;
    bool autoClear = false;
    int left = 0;
    int total = 0;
    // Counts asynchronous starts, so a completion knows which load it belongs to.
    unsigned long currentLoadId = 0;
};
