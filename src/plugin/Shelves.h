// Every shelf of the plugin: the tabs in number order, made, removed and
// renumbered here only, and the one window the host hands its broadcasts
// and reconfigures to.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tab/ShelfOwner.h"

struct PluginState;
struct StyleRecord;
class ShelfTab;

class Shelves : public ShelfOwner {
public:
    Shelves(PluginState& plugin, StyleRecord& style);
    ~Shelves();
    Shelves(const Shelves&) = delete;
    Shelves& operator=(const Shelves&) = delete;

    // Shelves 1 to count, with their hot keys, and the window that hears the
    // host. False (after the error box) when any of it cannot be made:
    // nothing of it then stands.
    bool Start(int count);
    // Every tab, the last first, then the window.
    void Stop();
    // The settings file changed behind the plugin: the running shelves
    // become what a start would make of the new file, touching only what
    // differs. False when the host cannot read the file yet.
    bool Reload(const std::string& before, const std::string& after);

    int ShelfCount() const override { return static_cast<int>(tabs_.size()); }
    void ShelfRemoved(int shelf) override;

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool AddShelves(int count);
    void Obey(const char* text);
    void Reconfigure();

    PluginState& plugin_;
    StyleRecord& style_;
    HWND window_ = nullptr;
    // Shelf n is tabs_[n - 1].
    std::vector<std::unique_ptr<ShelfTab>> tabs_;
    // Tabs whose shelf went while their own code may still run: removed
    // ones wait out the reload that follows, and go at the one after.
    std::vector<std::unique_ptr<ShelfTab>> removed_;
    std::vector<std::unique_ptr<ShelfTab>> retired_;
};

// The class of the window that hears the host.
DWORD RegisterShelvesClass(HINSTANCE instance);
void UnregisterShelvesClass(HINSTANCE instance);
