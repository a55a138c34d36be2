#pragma once

#include <windows.h>

// The class window procedure of every window a record serves. The record
// arrives with the creation parameters at WM_NCCREATE and is kept in the
// window's user data; messages before it get default processing, and every
// later one goes to the record's WindowProc. The slot is cleared at
// WM_NCDESTROY before the record sees that last message. No exception
// leaves it.
template <typename Record>
LRESULT CALLBACK RecordClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return TRUE;
    }
    auto* record = reinterpret_cast<Record*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!record) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // Nothing thrown may unwind into the host: a failed allocation ends
    // only the message it happened in.
    try {
        return record->WindowProc(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// The dialog procedure of every dialog a record serves, as RecordClassProc
// is for windows: the record arrives as the parameter of WM_INITDIALOG and
// is kept in the dialog's user slot. The answer is the dialog procedure's:
// whether the message was handled. No exception leaves it.
template <typename Record>
INT_PTR CALLBACK RecordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* record = reinterpret_cast<Record*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!record) return FALSE;
    if (message == WM_NCDESTROY) SetWindowLongPtrA(dialog, DWLP_USER, 0);
    try {
        return record->DialogProc(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

// Registers the window class that Record serves. A class left by an earlier
// load of the module serves as well. 0, or the system's error code.
template <typename Record>
DWORD RegisterRecordClass(HINSTANCE instance, const char* className, UINT classStyle = 0) {
    WNDCLASSA windowClass = {};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = RecordClassProc<Record>;
    windowClass.cbWndExtra = sizeof(LONG);
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass)) return 0;
    DWORD code = GetLastError();
    return code == ERROR_CLASS_ALREADY_EXISTS ? 0 : code;
}

inline void UnregisterRecordClass(HINSTANCE instance, const char* className) { UnregisterClassA(className, instance); }

// A message-only window of a class RegisterRecordClass registered, for a
// record that only hears messages (a timer, results posted to it): no size,
// never shown, served by the record.
template <typename Record>
HWND CreateMessageWindow(HINSTANCE instance, const char* className, Record* record) {
    return CreateWindowExA(0, className, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, record);
}
