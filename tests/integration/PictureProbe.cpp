/*
 * Redirects six entries of a module's import table to wrappers that call the real functions and
 * record which handles are made and destroyed. WatchPictures resets the state, notes the calling
 * thread and then patches the slots; from then on the wrappers report to Made and Gone, and
 * PicturesTaken and LivePictures hand out the results. The handle set is guarded by one mutex and
 * the count is atomic, since the wrappers may run on several threads. Handles made before the
 * patching are unknown here.
 */
#include "PictureProbe.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> taken{0};
DWORD panelsThread = 0;
std::mutex picturesLock;
std::set<HANDLE> pictures;

using FromResourceFn = HICON(WINAPI*)(PBYTE, DWORD, BOOL, DWORD, int, int, UINT);
using IndirectFn = HICON(WINAPI*)(PICONINFO);
using PrivateExtractFn = UINT(WINAPI*)(LPCSTR, int, int, int, HICON*, UINT*, UINT, UINT);
using DestroyIconFn = BOOL(WINAPI*)(HICON);
using DibSectionFn = HBITMAP(WINAPI*)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);
using DeleteObjectFn = BOOL(WINAPI*)(HGDIOBJ);

// These addresses come from this program's own imports. Replace changes just the module it is
// given, so the wrappers reach the real functions and do not call themselves.
FromResourceFn realFromResource = CreateIconFromResourceEx;
IndirectFn realIndirect = CreateIconIndirect;
PrivateExtractFn realPrivateExtract = PrivateExtractIconsA;
DestroyIconFn realDestroyIcon = DestroyIcon;
DibSectionFn realDibSection = CreateDIBSection;
DeleteObjectFn realDeleteObject = DeleteObject;

void Made(HANDLE picture) {
    if (!picture) return;
    // The panels' thread is left out of the count but not out of the set: its handles are still
    // tracked as live.
    if (GetCurrentThreadId() != panelsThread) ++taken;
    std::lock_guard<std::mutex> locked(picturesLock);
    pictures.insert(picture);
}

void Gone(HANDLE picture) {
    std::lock_guard<std::mutex> locked(picturesLock);
    pictures.erase(picture);
}

HICON WINAPI WatchedFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                                 UINT flags) {
    HICON made = realFromResource(bits, size, icon, version, width, height, flags);
    Made(made);
    return made;
}

HICON WINAPI WatchedIndirect(PICONINFO info) {
    HICON made = realIndirect(info);
    Made(made);
    return made;
}

UINT WINAPI WatchedPrivateExtract(LPCSTR file, int index, int width, int height, HICON* out, UINT* ids, UINT count,
                                  UINT flags) {
    UINT got = realPrivateExtract(file, index, width, height, out, ids, count, flags);
    // With no output array the result is a number of icons, not handles, and 0xFFFFFFFF reports
    // that the file was not found. The second bound keeps the loop inside the caller's array.
    if (out && got != 0xFFFFFFFF)
        for (UINT n = 0; n < got && n < count; ++n) Made(out[n]);
    return got;
}

HBITMAP WINAPI WatchedDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                 DWORD offset) {
    HBITMAP made = realDibSection(dc, info, usage, bits, section, offset);
    Made(made);
    return made;
}

BOOL WINAPI WatchedDestroyIcon(HICON icon) {
    // Forgetting comes before destroying: once destroyed, the handle value may be given out again
    // on another thread, and a late erase would drop that new picture.
    Gone(icon);
    return realDestroyIcon(icon);
}

BOOL WINAPI WatchedDeleteObject(HGDIOBJ object) {
    // Other kinds of GDI objects come through here too; erasing a handle that is not in the set
    // does nothing.
    Gone(object);
    return realDeleteObject(object);
}

// Points the module's import slot for function at replacement.
void Replace(HMODULE module, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); library->Name;
         ++library) {
        // The loader overwrites the FirstThunk array with function addresses, while
        // OriginalFirstThunk still leads to the names. Both arrays run in step, so the matching
        // name gives the slot to patch.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD old = 0;
            // The import slots may lie in read-only memory, so the page is opened for the write
            // and its former protection is then put back.
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
        }
    }
}

template <typename F>
void* Address(F function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

void WatchPictures(HMODULE module) {
    // The state is reset before any slot is patched, so a wrapper called right after patching
    // already sees the right thread and an empty set.
    taken = 0;
    panelsThread = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> locked(picturesLock);
        pictures.clear();
    }
    Replace(module, "CreateIconFromResourceEx", Address(WatchedFromResource));
    Replace(module, "CreateIconIndirect", Address(WatchedIndirect));
    Replace(module, "PrivateExtractIconsA", Address(WatchedPrivateExtract));
    Replace(module, "DestroyIcon", Address(WatchedDestroyIcon));
    Replace(module, "CreateDIBSection", Address(WatchedDibSection));
    Replace(module, "DeleteObject", Address(WatchedDeleteObject));
}

int PicturesTaken() { return taken; }

std::set<HANDLE> LivePictures() {
    std::lock_guard<std::mutex> locked(picturesLock);
    return pictures;
}
