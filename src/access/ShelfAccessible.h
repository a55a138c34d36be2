// The Active Accessibility objects of the plugin's windows: one per window,
// made at its first WM_GETOBJECT for the client area, kept while a reader
// holds it, and disconnected when the plugin ends.
#pragma once

#include <windows.h>

// The answer to WM_GETOBJECT: the window's object for OBJID_CLIENT, else
// what the default window procedure gives.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam);
// The window ends: its object, if it has one, answers RPC_E_DISCONNECTED
// from now on to every reader that holds it, in this process or another.
void RetireAccessible(HWND window);
// The plugin ends: every object still handed out is cut off from its
// readers, since one in another process may hold it past the module's unload.
void RetireAllAccessibles();
