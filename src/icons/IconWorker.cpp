/*
 * Runs one thread that takes jobs from a queue in order and collects their results, with lock_
 * guarding the queue, the results and the stopping flag. Submit and Stop set the event that wakes
 * the thread; the thread posts a message when the result list stops being empty, and TakeResults
 * empties it again.
 */
#include "icons/IconWorker.h"

#include <utility>

namespace {

class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

}  // namespace

IconWorker::IconWorker() { InitializeCriticalSection(&lock_); }

IconWorker::~IconWorker() {
    Stop();
    DeleteCriticalSection(&lock_);
}

bool IconWorker::Start(HWND notify, UINT message) {
    if (thread_.Valid()) return true;
    notify_ = notify;
    message_ = message;
    stopping_ = false;
    // Auto-reset: a signal set while the thread is busy stays until its next wait, so a job
    // submitted just before that wait is not missed.
    wake_.Reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!wake_.Valid()) return false;
    thread_.Reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    if (!thread_.Valid()) {
        wake_.Close();
        return false;
    }
    return true;
}

void IconWorker::Submit(Job job) {
    {
        Locked locked(lock_);
        jobs_.push_back(std::move(job));
    }
    SetEvent(wake_.Get());
}

bool IconWorker::Cancel(unsigned id) {
    Locked locked(lock_);
    for (auto job = jobs_.begin(); job != jobs_.end(); ++job)
        if (job->id == id) {
            jobs_.erase(job);
            return true;
        }
    return false;
}

std::vector<IconWorker::Result> IconWorker::TakeResults() {
    Locked locked(lock_);
    std::vector<Result> taken;
    // Emptying the list under the lock makes the next finished result post a message again.
    taken.swap(results_);
    return taken;
}

void IconWorker::Stop() {
    if (thread_.Valid()) {
        {
            Locked locked(lock_);
            stopping_ = true;
        }
        SetEvent(wake_.Get());
        // A picture being taken is finished first; jobs still queued are dropped below.
        WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Close();
    }
    wake_.Close();
    Locked locked(lock_);
    jobs_.clear();
    results_.clear();
}

DWORD WINAPI IconWorker::ThreadMain(void* self) {
    static_cast<IconWorker*>(self)->Run();
    return 0;
}

bool IconWorker::NextJob(Job& job) {
    for (;;) {
        {
            Locked locked(lock_);
            if (stopping_) return false;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
                return true;
            }
        }
        // Two submits may leave a single signal, so the loop goes back to the queue and waits only
        // once it is empty.
        WaitForSingleObject(wake_.Get(), INFINITE);
    }
}

void IconWorker::Run() {
    PictureReader reader;
    Job job;
    while (NextJob(job)) {
        Result result;
        result.id = job.id;
        // The stamp is taken before the picture: a file that changes meanwhile
        // then shows a newer stamp at the next load and is taken again.
        result.stamp = reader.Stamp(job.file.c_str());
        result.picture = reader.Extract(job.file.c_str(), job.index, job.size, result.stamp);
        bool first, idle;
        {
            Locked locked(lock_);
            // Read before the push: if three results finish before anyone takes them, only the
            // first posts.
            first = results_.empty();
            results_.push_back(std::move(result));
            idle = jobs_.empty();
        }
        // No file stays open while there is nothing to do.
        if (idle) reader.Release();
        // Once per batch: the panels' thread takes every waiting result at once.
        if (first) PostMessageA(notify_, message_, 0, 0);
    }
}
