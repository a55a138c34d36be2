// The functions and messages the Blackbox shell lends to its plugins.
// The plugin binds these through an import library of Blackbox.exe; our own
// stand-in host defines them with the same declarations.
//
// Hosts differ in what they return. The plugin relies only on the results a
// host is known to give: the Read... values, FileExists, IsInString,
// stylePath, extensionsrcPath, the menus from MakeMenu and the words of
// BBTokenize. Every other result (GetBlackboxPath, SetTransparency,
// MakeMenuItem, MakeSubmenu, BBExecute) may be anything and is never read;
// their declared types only keep the calls well formed.
#pragma once

#include <windows.h>

#include <cstddef>

#ifdef BLACKBOX_HOST_BUILD
#define BBAPI extern "C" __declspec(dllexport)
#else
#define BBAPI extern "C"
#endif

// Filled by ParseItem; the plugin only hands the fields on to MakeGradient.
struct TextureItem {
    int bevelStyle;
    int bevelPosition;
    int gradientType;
    bool parentRelative;
    bool interlaced;
    unsigned char reserved[2];
};
static_assert(sizeof(TextureItem) == 16, "TextureItem is the host's 16-byte record");
static_assert(offsetof(TextureItem, bevelStyle) == 0, "bevelStyle at 0");
static_assert(offsetof(TextureItem, bevelPosition) == 4, "bevelPosition at 4");
static_assert(offsetof(TextureItem, gradientType) == 8, "gradientType at 8");
static_assert(offsetof(TextureItem, interlaced) == 13, "interlaced at 13");

// Opaque to the plugin.
struct Menu;
struct MenuItem;

enum HostMessage : UINT {
    HostRegisterMessages = 10001,
    HostUnregisterMessages = 10002,
    HostReconfigure = 10103,
    HostNotice = 10304,
    HostBroadcast = 10901,
};

BBAPI HWND __cdecl GetBBWnd();
BBAPI int __cdecl ReadInt(const char* path, const char* key, int def);
BBAPI bool __cdecl ReadBool(const char* path, const char* key, bool def);
BBAPI COLORREF __cdecl ReadColor(const char* path, const char* key, const char* def);
// The text is the host's and stays valid until the next ReadString.
BBAPI const char* __cdecl ReadString(const char* path, const char* key, const char* def);
BBAPI void __cdecl WriteInt(const char* path, const char* key, int value);
BBAPI void __cdecl WriteBool(const char* path, const char* key, bool value);
BBAPI void __cdecl WriteString(const char* path, const char* key, const char* value);
BBAPI bool __cdecl FileExists(const char* path);
BBAPI bool __cdecl IsInString(const char* line, const char* text);
// Fills buffer with the host's folder, with its trailing backslash; an empty
// buffer means the host gave none. What it returns is not looked at: hosts
// return the buffer, or something else.
BBAPI char* __cdecl GetBlackboxPath(char* buffer, int size);
BBAPI const char* __cdecl stylePath(const char* other);
BBAPI const char* __cdecl extensionsrcPath(const char* other);
BBAPI void __cdecl ParseItem(const char* texture, TextureItem* item);
BBAPI void __cdecl MakeGradient(HDC dc, RECT rect, int gradientType, COLORREF from, COLORREF to,
                                bool interlaced, int bevelStyle, int bevelPosition, int bevelWidth,
                                COLORREF borderColor, int borderWidth);
BBAPI void __cdecl MakeSticky(HWND window);
BBAPI void __cdecl RemoveSticky(HWND window);
// 255 is opaque.
BBAPI bool __cdecl SetTransparency(HWND window, BYTE alpha);
BBAPI Menu* __cdecl MakeMenu(const char* title);
BBAPI MenuItem* __cdecl MakeMenuItem(Menu* menu, const char* label, const char* command, bool checked);
BBAPI MenuItem* __cdecl MakeSubmenu(Menu* menu, Menu* submenu, const char* title);
BBAPI void __cdecl ShowMenu(Menu* menu);
// Releases the menu together with its submenus.
BBAPI void __cdecl DelMenu(Menu* menu);
BBAPI BOOL __cdecl BBExecute(HWND owner, const char* verb, const char* file, const char* args,
                             const char* dir, int show, bool noErrorMessages);
// Never writes more than 4095 characters and the terminating zero into a buffer.
BBAPI int __cdecl BBTokenize(const char* text, char** buffers, unsigned count, char* rest);
