/*
 * Keeps a tooltip control's tools matched to the panel's icons. Sync compares the wanted tools
 * with shown_, the record of what the control holds, and sends messages for the differences alone.
 * A tool's id is its index in shown_, so the record must stay free of holes. The panel has to pass
 * its mouse messages on through Relay.
 */
#include "panel/PanelTooltips.h"

#include <commctrl.h>

namespace {

constexpr char kTooltipClass[] = "tooltips_class32";

// The bytes of TOOLINFOA that every comctl32 version reads: 44 in 32-bit
// code, 64 in 64-bit code.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;

}  // namespace

bool PanelTooltips::Create(HWND panel, HINSTANCE instance) {
    panel_ = panel;
    instance_ = instance;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    // This class set registers the tooltip control along with the tab control.
    controls.dwICC = ICC_TAB_CLASSES;
    // TTS_NOPREFIX keeps ampersands in the texts, and TTS_ALWAYSTIP lets tips show while the
    // panel's window is inactive.
    if (InitCommonControlsEx(&controls))
        control_ = CreateWindowExA(WS_EX_TOPMOST, kTooltipClass, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, panel, nullptr, instance, nullptr);
    return control_ != nullptr;
}

// Forgotten before it goes, so that the window's end does not find it.
void PanelTooltips::Destroy() {
    HWND control = control_;
    control_ = nullptr;
    panel_ = nullptr;
    shown_.clear();
    if (control) DestroyWindow(control);
}

void PanelTooltips::WindowGone() {
    // The window is already ending, so the handles are dropped without a DestroyWindow.
    control_ = nullptr;
    panel_ = nullptr;
    shown_.clear();
}

void PanelTooltips::SetActive(bool flag) {
    // An inactive control shows no tips but keeps its tools, so shown_ stays valid.
    if (control_) SendMessageA(control_, TTM_ACTIVATE, flag ? TRUE : FALSE, 0);
}

void PanelTooltips::Sync(const std::vector<Tool>& tools) {
    if (!control_) {
        shown_.clear();
        return;
    }
    size_t id = 0;
    for (; id < tools.size(); ++id) {
        const Tool& wanted = tools[id];
        if (id < shown_.size() && EqualRect(&shown_[id].rect, &wanted.rect) && shown_[id].text == wanted.text)
            continue;
        TOOLINFOA tool = {};
        tool.cbSize = kToolInfoSize;
        tool.hwnd = panel_;
        tool.uId = static_cast<UINT_PTR>(id);
        // In client coordinates of the panel, as the control expects for a tool that is a
        // rectangle in a window.
        tool.rect = wanted.rect;
        tool.hinst = instance_;
        tool.lpszText = const_cast<char*>(wanted.text);
        if (id < shown_.size()) {
            SendMessageA(control_, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
            shown_[id].rect = wanted.rect;
            shown_[id].text = wanted.text;
        } else if (SendMessageA(control_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) {
            shown_.push_back({wanted.rect, wanted.text});
        } else {
            // Stopping at a failed add keeps ids and indexes equal; the tools left out are tried
            // again at the next Sync.
            break;
        }
    }
    // With 5 shown and 3 wanted id ends at 3, so tools 3 and 4 are deleted; window and id are
    // enough to name them.
    for (size_t gone = id; gone < shown_.size(); ++gone) {
        TOOLINFOA tool = {};
        tool.cbSize = kToolInfoSize;
        tool.hwnd = panel_;
        tool.uId = static_cast<UINT_PTR>(gone);
        SendMessageA(control_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    if (shown_.size() > id) shown_.resize(id);
}

void PanelTooltips::Relay(int x, int y, UINT message, WPARAM wParam, LPARAM lParam) const {
    if (!control_) return;
    MSG relayed = {};
    relayed.hwnd = panel_;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    relayed.time = 0;
    // MSG holds its point in screen coordinates, so x and y must be given that way.
    relayed.pt = {x, y};
    SendMessageA(control_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void PanelTooltips::Pop() const {
    // Hides a tip that is showing; the tools stay in the control.
    if (control_) SendMessageA(control_, TTM_POP, 0, 0);
}

void PanelTooltips::Notify(const NMHDR& header) const {
    if (header.code == TTN_SHOW && control_) SetForegroundWindow(control_);
}
