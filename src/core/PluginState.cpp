#include "core/PluginState.h"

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
