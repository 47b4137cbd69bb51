#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/container/project_file.h"
#include "core/lifecycle/undo_stack.h"
#include "core/model/project_state.h"

// Writes project containers on a thread of its own, so that an edit never waits for the disk.
//
// States are written in the order they were handed over; a state that is still waiting when a
// newer one for the same file arrives is dropped, as the newer one holds all of its changes, so
// of the states of one file that wait together only the newest is written. A state is never
// dropped for one of another file.
// Every write stays atomic (temporary file, forced to disk, one rename), so whatever happens to
// the process, the file holds an earlier or the newest state in full.
namespace vantrelle {

// The compact text of a state handed to the writer thread. The writer makes it before it writes
// the file, so that the window's thread, which keeps it as the next undo snapshot, does not have
// to; whichever side needs it first makes it.
class PendingStateText {
public:
    explicit PendingStateText(std::shared_ptr<const ProjectState> state)
        : state_(std::move(state)) {}
    // The text, made now when nobody made it yet.
    StateText get();
    // The writer's text of the same state, kept unless a text was made already.
    void set(StateText text);

private:
    std::mutex mutex_;
    std::shared_ptr<const ProjectState> state_;
    StateText text_;
};

class BackgroundWriter {
public:
    struct Result {
        std::uint64_t ticket = 0;  // as handed over with the state
        QString path;
        bool written = false;
        std::string error;  // why not, in English
        // Not written: the file had become another version than the one last read or written.
        bool changed_underneath = false;
    };

    // notify is called on the writer thread after each write, once its result can be taken.
    BackgroundWriter(ProjectFile& file, std::function<void()> notify);
    // Finishes what was handed over, then stops.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void submit(std::uint64_t ticket, const QString& path, std::shared_ptr<const Json> state);
    // A copy of the records: the writer thread serializes it (the window's thread only copies)
    // into the snapshot's text, then writes it.
    void submit(std::uint64_t ticket, const QString& path,
                std::shared_ptr<const ProjectState> state, std::shared_ptr<PendingStateText> text);
    // Blocks until every state handed over is written or dropped.
    void wait_until_idle();
    bool idle() const;
    // The results of the writes done since the last call, oldest first.
    std::vector<Result> take_results();

    // Writes done and states dropped for a newer one (tests and benchmarks).
    std::size_t writes_done() const;
    std::size_t states_dropped() const;

private:
    struct Job {
        std::uint64_t ticket = 0;
        QString path;
        std::shared_ptr<const Json> state;
        std::shared_ptr<const ProjectState> records;
        std::shared_ptr<PendingStateText> text;
    };

    void enqueue(Job job);

    void run();

    ProjectFile& file_;
    std::function<void()> notify_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    // Dropped states are freed on the writer thread: a large state takes a while to free.
    std::vector<Job> dropped_;
    std::vector<Result> results_;
    bool writing_ = false;
    bool stopping_ = false;
    std::size_t writes_done_ = 0;
    std::size_t states_dropped_ = 0;
    std::thread thread_;
};

}  // namespace vantrelle
