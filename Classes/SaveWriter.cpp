#include "SaveWriter.h"

#include <utility>

SaveWriter::SaveWriter(Job whenIdle) : whenIdle_(std::move(whenIdle)), thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SaveWriter::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(job);
    }
    changed_.notify_all();
}

void SaveWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return idle(); });
}

void SaveWriter::holdForFork() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return idle(); });
    // Stays locked across the fork: the writer cannot take a job until the parent releases it.
    lock.release();
}

void SaveWriter::releaseAfterFork() {
    mutex_.unlock();
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_ && !pending_)
            return;
        Job job = std::move(pending_);
        pending_ = nullptr;
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        // Nothing newer came in meanwhile: the idle work, before anyone is told it is done.
        if (!pending_ && whenIdle_) {
            lock.unlock();
            whenIdle_();
            lock.lock();
        }
        busy_ = false;
        changed_.notify_all();
    }
}
