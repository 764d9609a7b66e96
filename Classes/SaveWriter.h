#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The one thread that writes and syncs saves, so that a save never costs a frame its budget.
//
// Jobs run one at a time in the order posted; a job not yet started is replaced by a newer one
// (only the newest save matters). When the queue runs empty the idle work runs (the sync of
// the copies the saves wrote). The main thread waits for the writer (`wait`) before it touches
// the save itself, so the two never write at once and a save it makes comes after every
// posted one.
//
// A fork copies only the thread that forks: `holdForFork` waits until no job runs and keeps
// the writer from starting one, so the child's copy of the save is whole and no lock is held
// by a thread the child does not have. The parent then calls `releaseAfterFork`; the child
// must not use this writer at all (it has no thread) and makes its own when it needs one.
class SaveWriter {
  public:
    using Job = std::function<void()>;

    explicit SaveWriter(Job whenIdle);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void post(Job job);
    // Returns once no job is pending or running (the idle work included).
    void wait();

    void holdForFork();
    void releaseAfterFork();

  private:
    void run();
    bool idle() const { return !pending_ && !busy_; }

    Job whenIdle_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
