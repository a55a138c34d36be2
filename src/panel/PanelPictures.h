// A panel's pictures: taken for its list from the plugin's supply, kept in
// the list's picture slots, renewed when entries change, and the repaints
// their arrival asks for, at most one per interval and one more when the
// last is in. Painting only draws them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "icons/IconSupply.h"
#include "panel/PanelList.h"

class PanelPictures {
public:
    // The timer of the repaints held back, on the panel's window.
    static constexpr UINT_PTR kRepaintTimer = 1;

    // Whether pictures were asked for: the list's slots then hold them.
    bool Held() const { return supply_ != nullptr; }
    // Every slot of the list anew: kept pictures at once, the rest on their
    // way to client. Nothing without a supply.
    void Fetch(PanelList& list, PictureClient& client, HWND window, IconSupply* supply, int size);
    // The pictures of the entries that changed, and of those already shown,
    // asked for again as an opening asks: a file that changed since its
    // picture was taken gives its new one.
    void Renew(PanelList& list, PictureClient& client, int size, const std::vector<bool>& changed);
    // Nothing is awaited any more and every slot is emptied.
    void Forget(PanelList& list, PictureClient& client, HWND window);
    // What a cell draws, or null while its picture is on its way.
    const PictureImage* For(const PanelList& list, int cell, int size) const;

    // An awaited picture came: its slots take it and the panel is repainted.
    void Arrived(PanelList& list, HWND window, const std::string& key, const Picture& picture);
    void RepaintTimerFired(HWND window);
    // The first paint of a new window.
    void Shown() { lastRepaint_ = GetTickCount(); }
    // The window ended, and its timer with it.
    void WindowGone() { repaintTimer_ = false; }

    // What decides each icon's picture, in order: its image and whether it
    // is a broadcast command.
    static std::vector<std::string> Sources(const PanelList& list);
    static std::vector<std::string> Sources(const IconList& icons);

private:
    Picture FetchOne(const IconEntry& entry, PictureClient& client, int size, StampMemo& stamps, std::string& key);
    void Repaint(HWND window, bool awaited);

    IconSupply* supply_ = nullptr;
    DWORD lastRepaint_ = 0;
    bool repaintTimer_ = false;
};
