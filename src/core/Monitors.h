// What the system says about the monitors and a window's DPI, read afresh
// at every call, for the tab and panel rules.
#pragma once

#include <windows.h>

#include "core/Geometry.h"

// WM_DPICHANGED, which the headers for the oldest systems we run on lack: a
// per-monitor-aware host moved the window to a monitor of another scale.
constexpr UINT kDpiChangedMessage = 0x02E0;

// Windows' CCHDEVICENAME: a monitor's name, such as \\.\DISPLAY2.
constexpr int kMonitorNameSize = 32;

struct MonitorPlace {
    char name[kMonitorNameSize];
    WorkArea bounds;  // the whole monitor
    WorkArea work;    // its work area
};

// The monitor the rectangle lies on most, or the nearest one when it lies on
// none. The primary monitor's work area is SPI_GETWORKAREA's.
MonitorPlace MonitorOf(const RECT& rect);
WorkArea WorkAreaOf(const RECT& rect);
// Whether any present monitor holds part of the rectangle.
bool OnPresentMonitor(const RECT& rect);
// The present monitor of that name; false when it is gone.
bool FindMonitor(const char* name, MonitorPlace& place);

// The DPI of the window: GetDpiForWindow where the system has it, else the
// screen's. Without a window, the screen's.
int WindowDpi(HWND window);
