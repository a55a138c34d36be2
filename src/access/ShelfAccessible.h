// The Active Accessibility objects of the plugin's windows: one per window,
// made at its first WM_GETOBJECT for the client area, and disconnected when
// the window ends or the plugin does.
#pragma once

#include <windows.h>

// The answer to WM_GETOBJECT: the window's object for OBJID_CLIENT, else
// what the default window procedure gives.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam);
// The window ends: its object, if it has one, answers RPC_E_DISCONNECTED
// from now on, and every client outside this process is cut off.
void RetireAccessible(HWND window);
// The plugin ends: every object still handed out is retired.
void RetireAllAccessibles();
