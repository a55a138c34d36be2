// Where the panels get their pictures: from the plugin-wide cache when the
// file is unchanged, otherwise from the worker thread, whose pictures come
// back to the panels' thread through a message-only window and go to every
// panel waiting for them. Also keeps the module's own icons at each size.
// Lives from the start of the plugin to its end, on the panels' thread.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "icons/IconCache.h"
#include "icons/IconWorker.h"

// A panel that waits for pictures.
class PictureClient {
public:
    virtual void PictureArrived(const std::string& key, const Picture& picture) = 0;

protected:
    ~PictureClient() = default;
};

// The stamps of one list load: each file is looked at once per load, never
// at a paint.
class StampMemo {
public:
    const FileStamp& For(const std::string& key, const char* file);

private:
    std::unordered_map<std::string, FileStamp> stamps_;
};

class IconSupply {
public:
    explicit IconSupply(HINSTANCE module) : module_(module) {}
    ~IconSupply() { Stop(); }
    IconSupply(const IconSupply&) = delete;
    IconSupply& operator=(const IconSupply&) = delete;

    // The picture for an image text at size pixels, when it is kept and its
    // file unchanged. Otherwise null, and the picture is on its way to the
    // client; key tells it apart when it comes.
    Picture Fetch(PictureClient& client, const char* imageText, int size, StampMemo& stamps, std::string& key);
    // The client waits for nothing any more; pictures nobody else waits for
    // and the worker has not begun are not taken.
    void Forget(PictureClient& client);
    // The module's own icon at size pixels, owned here; null when it has none.
    const PictureImage* ModuleIcon(int id, int size);
    // Pictures already kept are taken again when next asked for.
    void ClearKept() { cache_.Clear(); }
    // Joins the worker and lets go of every picture and icon held here.
    void Stop();

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Pending {
        unsigned job = 0;
        std::vector<PictureClient*> waiting;
    };

    bool StartWorker();
    void TakeResults();

    HINSTANCE module_;
    IconCache cache_;
    IconWorker worker_;
    HWND window_ = nullptr;
    bool workerFailed_ = false;
    unsigned lastJob_ = 0;
    std::unordered_map<std::string, Pending> pending_;
    std::unordered_map<unsigned, std::string> jobKeys_;
    std::map<std::pair<int, int>, PictureImage> moduleIcons_;
};
