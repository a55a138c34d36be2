#pragma once

#include "core/HostApi.h"

// A host menu together with its submenus, released with DelMenu exactly
// once: when another takes its place, on Release, or when the owner goes.
class OwnedMenu {
public:
    OwnedMenu() = default;
    ~OwnedMenu() { Release(); }
    OwnedMenu(const OwnedMenu&) = delete;
    OwnedMenu& operator=(const OwnedMenu&) = delete;

    Menu* Get() const { return menu_; }
    explicit operator bool() const { return menu_ != nullptr; }
    void Reset(Menu* menu) {
        Release();
        menu_ = menu;
    }
    void Release() {
        // Forgotten before it goes, so that nothing the release sets off
        // can release it a second time.
        Menu* menu = menu_;
        menu_ = nullptr;
        if (menu) DelMenu(menu);
    }

private:
    Menu* menu_ = nullptr;
};
