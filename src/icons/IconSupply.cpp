/*
 * Answers picture requests from the cache, or queues one job per key for the worker and later
 * hands the result to the clients waiting on that key. pending_ leads from a key to its job and
 * clients, and jobKeys_ from a job's id back to the key, so both must change together. The
 * worker's message arrives in WindowProc, which has TakeResults store and deliver the pictures.
 */
#include "icons/IconSupply.h"

#include <algorithm>
#include <memory>

#include "core/WindowClass.h"
#include "icons/IconImages.h"

namespace {

constexpr char kWindowClass[] = "Tuckrack-Pictures";
constexpr UINT kPicturesWaiting = WM_APP + 1;

}  // namespace

const FileStamp& StampMemo::For(const std::string& key, const char* file) {
    auto found = stamps_.find(key);
    if (found != stamps_.end()) return found->second;
    return stamps_.emplace(key, StampOf(file)).first->second;
}

Picture IconSupply::Fetch(PictureClient& client, const char* imageText, int size, StampMemo& stamps,
                          std::string& key) {
    const ImageText image = SplitImageText(imageText);
    key = PictureKey(image.file, image.index, size);
    // Index 0 and size 0 make this key depend on the file alone, so "a.dll,3" and "a.dll,7" share
    // one stamp.
    const FileStamp& stamp = stamps.For(PictureKey(image.file, 0, 0), image.file);
    Picture picture;
    if (cache_.Find(key, stamp, picture)) return picture;

    auto waiting = pending_.find(key);
    if (waiting != pending_.end()) {
        auto& clients = waiting->second.waiting;
        // A client asking twice for the same key is listed once and so called once.
        if (std::find(clients.begin(), clients.end(), &client) == clients.end()) clients.push_back(&client);
        return nullptr;
    }
    if (!StartWorker()) {
        // Without a thread the picture is taken here and now.
        picture = std::make_shared<const PictureImage>(ExtractPicture(image.file, image.index, size));
        cache_.Store(key, stamp, picture);
        return picture;
    }
    IconWorker::Job job;
    job.id = ++lastJob_;
    job.file = image.file;
    job.index = image.index;
    job.size = size;
    pending_[key] = Pending{job.id, {&client}};
    jobKeys_[job.id] = key;
    worker_.Submit(std::move(job));
    return nullptr;
}

void IconSupply::Forget(PictureClient& client) {
    for (auto entry = pending_.begin(); entry != pending_.end();) {
        auto& clients = entry->second.waiting;
        clients.erase(std::remove(clients.begin(), clients.end(), &client), clients.end());
        // A job the worker has already begun keeps its entry, even with no client left: its
        // picture still goes to the cache, and a Fetch in the meantime joins it instead of queuing
        // a second job.
        if (clients.empty() && worker_.Cancel(entry->second.job)) {
            jobKeys_.erase(entry->second.job);
            entry = pending_.erase(entry);
        } else {
            ++entry;
        }
    }
}

const PictureImage* IconSupply::ModuleIcon(int id, int size) {
    auto found = moduleIcons_.find({id, size});
    if (found == moduleIcons_.end())
        found = moduleIcons_.emplace(std::make_pair(id, size), ModulePicture(module_, id, size)).first;
    return found->second.Empty() ? nullptr : &found->second;
}

bool IconSupply::StartWorker() {
    if (worker_.Running()) return true;
    if (workerFailed_) return false;
    if (RegisterRecordClass<IconSupply>(module_, kWindowClass) != 0) {
        // Remembered so that later fetches go straight to extracting on this thread; Stop clears
        // it.
        workerFailed_ = true;
        return false;
    }
    window_ = CreateMessageWindow(module_, kWindowClass, this);
    if (!window_ || !worker_.Start(window_, kPicturesWaiting)) {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
        UnregisterRecordClass(module_, kWindowClass);
        workerFailed_ = true;
        return false;
    }
    return true;
}

void IconSupply::TakeResults() {
    for (IconWorker::Result& result : worker_.TakeResults()) {
        auto job = jobKeys_.find(result.id);
        Picture picture = std::make_shared<const PictureImage>(std::move(result.picture));
        if (job == jobKeys_.end()) continue;
        const std::string key = job->second;
        jobKeys_.erase(job);
        cache_.Store(key, result.stamp, picture);
        auto entry = pending_.find(key);
        if (entry == pending_.end()) continue;
        // Copied, and the entry erased, before any client is called: PictureArrived may call Fetch
        // or Forget, which change pending_.
        const std::vector<PictureClient*> clients = entry->second.waiting;
        pending_.erase(entry);
        for (PictureClient* client : clients) client->PictureArrived(key, picture);
    }
}

void IconSupply::Stop() {
    // The thread is joined first, since it posts to the window destroyed below.
    worker_.Stop();
    pending_.clear();
    jobKeys_.clear();
    cache_.Clear();
    moduleIcons_.clear();
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
        UnregisterRecordClass(module_, kWindowClass);
    }
    workerFailed_ = false;
}

LRESULT IconSupply::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPicturesWaiting:
            TakeResults();
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
