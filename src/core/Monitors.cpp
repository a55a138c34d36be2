/*
 * Turns rectangles and device names into monitor geometry, and a window into its DPI. The
 * nearest-monitor lookup and the search by name both go through Describe, which fills one
 * MonitorPlace from a monitor handle. Nothing about the monitors is kept between calls.
 */
#include "core/Monitors.h"

#include "core/Text.h"

namespace {

WorkArea FromRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// On Windows the primary monitor's rcWork is SPI_GETWORKAREA; under Wine only
// the latter follows SPI_SETWORKAREA, so it is the one read.
WorkArea WorkOf(const MONITORINFOEXA& info) {
    if (!(info.dwFlags & MONITORINFOF_PRIMARY)) return FromRect(info.rcWork);
    // The monitor's own work area stands should the call fail.
    RECT work = info.rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return FromRect(work);
}

bool Describe(HMONITOR monitor, MonitorPlace& place) {
    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoA(monitor, &info)) return false;
    CopyText(place.name, info.szDevice);
    place.bounds = FromRect(info.rcMonitor);
    place.work = WorkOf(info);
    return true;
}

struct NameSearch {
    const char* name;
    MonitorPlace* place;
    bool found;
};

// Called once for each monitor; FALSE ends the enumeration at the match. The caller's place is
// written on a match alone, so a failed search leaves it as it was.
BOOL CALLBACK MatchName(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* search = reinterpret_cast<NameSearch*>(data);
    MonitorPlace place;
    if (Describe(monitor, place) && strcmp(place.name, search->name) == 0) {
        *search->place = place;
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

using GetDpiForWindowProc = UINT(WINAPI*)(HWND);

// Looked up once: systems before Windows 10 1607 lack it.
GetDpiForWindowProc DpiForWindow() {
    static const GetDpiForWindowProc proc = reinterpret_cast<GetDpiForWindowProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    return proc;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kLogicalDpi;
}

}  // namespace

MonitorPlace MonitorOf(const RECT& rect) {
    MonitorPlace place = {};
    if (Describe(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), place)) return place;
    // No monitor at all: the work area is all there is.
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    place.bounds = place.work = FromRect(work);
    return place;
}

WorkArea WorkAreaOf(const RECT& rect) { return MonitorOf(rect).work; }

bool OnPresentMonitor(const RECT& rect) { return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr; }

bool FindMonitor(const char* name, MonitorPlace& place) {
    if (!name || !name[0]) return false;
    NameSearch search = {name, &place, false};
    EnumDisplayMonitors(nullptr, nullptr, MatchName, reinterpret_cast<LPARAM>(&search));
    // Stopping early makes EnumDisplayMonitors itself answer FALSE, so the flag tells the outcome.
    return search.found;
}

int WindowDpi(HWND window) {
    if (window && DpiForWindow()) {
        // 0 means the window handle was not valid; the screen's DPI then serves.
        UINT dpi = DpiForWindow()(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}
