// The window class of an open shelf's panel.
#pragma once

#include <windows.h>

LRESULT CALLBACK PanelClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
