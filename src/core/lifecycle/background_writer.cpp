#include "core/lifecycle/background_writer.h"

#include <utility>

#include "core/model/state_json.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrelle {

namespace {

// A write allocates and frees several copies of the project (records, texts, compressed
// output); glibc keeps what this thread freed in its own arena for later, where it counts in
// the resident size of the program for as long as it runs. Once the queue is empty it goes back.
void give_back_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

StateText PendingStateText::get() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!text_) {
        text_ = state_text(*state_);
        state_.reset();
    }
    return text_;
}

void PendingStateText::set(StateText text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!text_) {
        text_ = std::move(text);
        state_.reset();
    }
}

BackgroundWriter::BackgroundWriter(ProjectFile& file, std::function<void()> notify)
    : file_(file), notify_(std::move(notify)), thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundWriter::submit(std::uint64_t ticket, const QString& path,
                              std::shared_ptr<const Json> state) {
    enqueue({ticket, path, std::move(state), nullptr, nullptr});
}

void BackgroundWriter::submit(std::uint64_t ticket, const QString& path,
                              std::shared_ptr<const ProjectState> state,
                              std::shared_ptr<PendingStateText> text) {
    enqueue({ticket, path, nullptr, std::move(state), std::move(text)});
}

void BackgroundWriter::enqueue(Job job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A waiting state of the same file is dropped wherever it waits: the newer one holds all
        // of its changes. States of other files keep their places.
        for (auto waiting = queue_.begin(); waiting != queue_.end();) {
            if (waiting->path == job.path) {
                dropped_.push_back(std::move(*waiting));
                waiting = queue_.erase(waiting);
                ++states_dropped_;
            } else {
                ++waiting;
            }
        }
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void BackgroundWriter::wait_until_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

bool BackgroundWriter::idle() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !writing_;
}

std::vector<BackgroundWriter::Result> BackgroundWriter::take_results() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(results_, {});
}

std::size_t BackgroundWriter::writes_done() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return writes_done_;
}

std::size_t BackgroundWriter::states_dropped() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return states_dropped_;
}

void BackgroundWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || !dropped_.empty(); });
        if (!dropped_.empty()) {
            auto garbage = std::exchange(dropped_, {});
            lock.unlock();
            garbage.clear();
            lock.lock();
            continue;
        }
        if (queue_.empty()) {
            if (stopping_) {
                return;
            }
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();

        // The snapshot's text first: the window's next edit may be waiting for it.
        if (job.records && job.text) {
            try {
                job.text->set(state_text(*job.records));
            } catch (const std::exception&) {
                // Out of memory: the window's thread makes the text when it needs it.
            }
            job.text.reset();
        }
        Result result{job.ticket, job.path, false, {}};
        try {
            if (job.records) {
                ProjectFile::WriteOutcome outcome = file_.write_project_text_to(
                    job.path, [&](const ProjectFile::ProjectTextRequest& request) {
                        StateTextOptions options;
                        options.invalid_utf8 = JsonTextWriter::InvalidUtf8::refuse;
                        options.map_image_path = request.map_image_path;
                        options.extra_member = request.extra_member;
                        options.extra_value = request.extra_value;
                        return serialize_state_text(*job.records, options);
                    });
                result.written = outcome.written;
                result.changed_underneath = outcome.changed_underneath;
                result.error = std::move(outcome.error);
            } else {
                ProjectFile::WriteOutcome outcome = file_.write_state_to(job.path, *job.state);
                result.written = outcome.written;
                result.changed_underneath = outcome.changed_underneath;
                result.error = std::move(outcome.error);
            }
        } catch (const std::exception& error) {
            result.error = error.what();
        }

        lock.lock();
        results_.push_back(std::move(result));
        ++writes_done_;
        lock.unlock();
        if (notify_) {
            notify_();
        }
        job = Job{};
        lock.lock();
        if (queue_.empty()) {
            // Still counted as writing: whoever waits for the writer finds the memory given back.
            lock.unlock();
            give_back_free_memory();
            lock.lock();
        }
        writing_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace vantrelle
