// Owners for system handles and COM pointers: none can be copied, and each
// releases what it holds on every way out of a scope.
#pragma once

#include <windows.h>
#include <objbase.h>

// A memory device context with a bitmap selected into it. The old bitmap
// goes back before the context is deleted, and the bitmap goes last.
class MemoryBitmap {
public:
    MemoryBitmap(HDC compatibleWith, int width, int height)
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(compatibleWith && width > 0 && height > 0 ? CreateCompatibleBitmap(compatibleWith, width, height)
                                                            : nullptr) {
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryBitmap() {
        if (old_) SelectObject(dc_, old_);
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    bool Ready() const { return old_ != nullptr; }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

// BeginPaint and EndPaint as a pair.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
    HDC dc_;
};

// A kernel object handle: a file, an event, a started process or thread.
// Both of the system's "no handle" values (null, INVALID_HANDLE_VALUE) hold
// nothing.
class KernelHandle {
public:
    explicit KernelHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~KernelHandle() { Close(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    // Handed on, so that a list can hold handles: the one moved from holds
    // nothing afterwards.
    KernelHandle(KernelHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.handle_);
            other.handle_ = nullptr;
        }
        return *this;
    }

    bool Valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Closes what it holds and takes handle instead.
    void Reset(HANDLE handle = nullptr) {
        Close();
        handle_ = handle;
    }
    // False when the system could not close it: for a file written through
    // it, what was written may not have landed.
    bool Close() {
        if (!Valid()) return true;
        const bool closed = CloseHandle(handle_) != FALSE;
        handle_ = nullptr;
        return closed;
    }

private:
    HANDLE handle_;
};

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For functions that hand out a new reference.
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    template <typename U>
    bool QueryInterface(REFIID iid, ComPtr<U>& target) const {
        return pointer_ && SUCCEEDED(pointer_->QueryInterface(iid, target.Out())) && target;
    }
    void Reset() {
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }

private:
    T* pointer_ = nullptr;
};
