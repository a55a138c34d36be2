// State shared by the stand-in host's parts.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "HostControl.h"

namespace bbhost {

constexpr UINT kShowMenuMessage = WM_APP + 1;

struct HostState {
    HWND window = nullptr;
    HINSTANCE instance = nullptr;
    bool demo = false;
    bool executeForReal = false;
    bool writesInPlace = false;
    std::string hostFolder;
    PathAnswer pathAnswer = PathAnswer::Buffer;
    std::string styleFile;
    std::string extensionsFile;
    std::map<UINT, std::vector<HWND>> registered;
    // In the order the windows were made sticky.
    std::vector<HWND> sticky;
    Records records;
};

HostState& Host();

// Pops up the menu model as a real menu (demo only).
void TrackMenu(HWND owner, Menu* menu);

}  // namespace bbhost
