// A panel's tooltips: the control, and one tool per shown icon, at its cell
// and with its text. The tools change only when the list or the layout
// does, never on paint.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class PanelTooltips {
public:
    // A tool as the panel wants it shown.
    struct Tool {
        RECT rect;
        const char* text;
    };

    PanelTooltips() = default;
    ~PanelTooltips() { Destroy(); }
    PanelTooltips(const PanelTooltips&) = delete;
    PanelTooltips& operator=(const PanelTooltips&) = delete;

    // The control for the panel's window, which owns it; false when the
    // system gave none (the panel then shows no tips).
    bool Create(HWND panel, HINSTANCE instance);
    void Destroy();
    // The panel's window ended and took the control with it.
    void WindowGone();
    void SetActive(bool flag);
    // Tool n for tools[n]; a tool beyond them is removed, and one whose cell
    // and text are as they were is left alone.
    void Sync(const std::vector<Tool>& tools);
    // A mouse message of the panel at its client point, which the control
    // must see to show and hide its tips.
    void Relay(int x, int y, UINT message, WPARAM wParam, LPARAM lParam) const;
    // The tip shown goes (a drag began).
    void Pop() const;
    // A shown tip comes to the front of the panel.
    void Notify(const NMHDR& header) const;

private:
    struct ShownTool {
        RECT rect;
        std::string text;
    };

    HWND control_ = nullptr;
    HWND panel_ = nullptr;
    HINSTANCE instance_ = nullptr;
    // Tools 0 .. shown_.size() - 1 are in the control, with these
    // rectangles and texts.
    std::vector<ShownTool> shown_;
};
