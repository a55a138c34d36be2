// One shelf's tab: a small window glued to an edge of the work area.
#pragma once

#include <windows.h>

#include <memory>

#include "tab/TabGeometry.h"

struct PluginState;
struct StyleRecord;
class ShelfPanel;

class ShelfTab {
public:
    HWND window = nullptr;
    PluginState* plugin = nullptr;
    StyleRecord* style = nullptr;
    std::unique_ptr<ShelfPanel> panel;
    int index = 0;
    int virtualWidth = 0;
    int virtualHeight = 0;
    int x = 0;
    int y = 0;
    int iconSize = 32;
    int width = 0;
    int height = 0;
    int spacing = kSpacing;
    bool transparent = false;
    bool alwaysOnTop = true;
    bool glueWindow = true;
    bool panelOpen = false;
    bool tooltip = true;

    ShelfTab();
    ~ShelfTab();
    ShelfTab(const ShelfTab&) = delete;
    ShelfTab& operator=(const ShelfTab&) = delete;

    // 0 when the window stands, -1 (after the error box) when it cannot be made.
    int Create(PluginState& plugin, StyleRecord& style);
    void Destroy();
    void OpenPanel();
    void ClosePanel();

    // The tab's long side: the icons plus a margin on each side.
    int Length() const { return iconSize + 2 * spacing; }

    static LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT PressTab(HWND window, WPARAM wParam, LPARAM lParam);
    void ReleaseTab();
    void GlueRequest(WINDOWPOS& request);
    void ClampAndSave();
    void FollowDisplayChange();
    void SavePosition();

    // The position the settings file holds, so an unmoved tab writes nothing.
    int savedX_ = 0;
    int savedY_ = 0;
};

// The work area as the system gives it now; never cached.
WorkArea CurrentWorkArea();
