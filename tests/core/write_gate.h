#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/container/project_file.h"

namespace vantrelle::test {

// Holds the first container write of a ProjectFile at its start until released, so a test can
// queue work behind a write that is under way, and records every write that starts and ends
// (path and thread) in order.
class WriteGate {
public:
    struct Event {
        ProjectFile::WriteStage stage;
        QString path;
        std::thread::id thread;
    };

    explicit WriteGate(ProjectFile& file) : file_(file) {
        file_.set_write_hook([this](ProjectFile::WriteStage stage, const QString& path) {
            std::unique_lock<std::mutex> lock(mutex_);
            events_.push_back({stage, path, std::this_thread::get_id()});
            if (stage == ProjectFile::WriteStage::started) {
                overlapped_ = overlapped_ || in_flight_ > 0;
                ++in_flight_;
                if (!held_once_) {
                    held_once_ = true;
                    holding_ = true;
                    changed_.notify_all();
                    changed_.wait(lock, [this] { return released_; });
                    holding_ = false;
                }
            } else {
                --in_flight_;
            }
            changed_.notify_all();
        });
    }
    ~WriteGate() {
        release();
        file_.set_write_hook({});
    }
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    // Blocks until the first write stands held at its start.
    void wait_until_held() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Whether a write started while another was under way.
    bool overlapped() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return overlapped_;
    }
    std::vector<Event> events() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    ProjectFile& file_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    int in_flight_ = 0;
    bool held_once_ = false;
    bool holding_ = false;
    bool released_ = false;
    bool overlapped_ = false;
};

}  // namespace vantrelle::test
