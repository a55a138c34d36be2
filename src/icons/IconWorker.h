// One thread that takes pictures from files while the panels go on. It
// touches no window and calls nothing of the host: finished pictures wait in
// a list, and the thread only posts a message saying that the list is no
// longer empty. Whoever takes them owns them; Stop joins the thread and
// destroys whatever was never taken.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "icons/IconExtract.h"

class IconWorker {
public:
    struct Job {
        unsigned id = 0;
        std::string file;
        int index = 0;
        int size = 0;
    };
    struct Result {
        unsigned id = 0;
        FileStamp stamp;
        PictureImage picture;  // empty: the file has no such picture
    };

    IconWorker();
    ~IconWorker();
    IconWorker(const IconWorker&) = delete;
    IconWorker& operator=(const IconWorker&) = delete;

    // Starts the thread; message goes to notify each time results wait.
    bool Start(HWND notify, UINT message);
    bool Running() const { return thread_.Valid(); }
    void Submit(Job job);
    // Takes a job back that the thread has not begun; false when it has.
    bool Cancel(unsigned id);
    std::vector<Result> TakeResults();
    void Stop();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    bool NextJob(Job& job);

    CRITICAL_SECTION lock_;
    KernelHandle wake_;
    KernelHandle thread_;
    HWND notify_ = nullptr;
    UINT message_ = 0;
    // Under lock_:
    bool stopping_ = false;
    std::deque<Job> jobs_;
    std::vector<Result> results_;
};
