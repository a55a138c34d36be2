/*
 * Sets up the plugin-wide record: construction takes the host's window and tests the Windows
 * version, and SetInfoTexts points the info fields at constants that need no freeing.
 */
#include "core/PluginState.h"

bool SupportsTransparency() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // NT 4 reports major version 4 and fails the test; Windows 2000 reports 5.
    GetVersionExA(&version);
    // Layered windows came with the NT line after version 4.
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

PluginState::PluginState()
    : hostWindow(GetBBWnd()), transparencySupported(SupportsTransparency()) {}

void PluginState::SetInfoTexts() {
    name = info::kName;
    nameAndVersion = info::kNameAndVersion;
    version = info::kVersion;
    author = info::kAuthor;
    releaseDate = info::kReleaseDate;
    link = info::kLink;
    contact = info::kContact;
    aboutFormat = info::kAboutFormat;
}
