/*
 * Shows the plugin's about, error and warning texts in modal boxes; each call returns once the
 * user has closed its box.
 */
#include "core/PluginState.h"

constexpr int kAboutIcon = 101;

void ShowAboutBox(const PluginState& plugin) {
    char text[kLineSize];
    FormatText(text, plugin.aboutFormat ? plugin.aboutFormat : info::kAboutFormat,
               plugin.nameAndVersion, plugin.contact);
    MSGBOXPARAMSA params = {};
    params.cbSize = sizeof(params);
    params.hwndOwner = nullptr;
    params.hInstance = plugin.instance;
    params.lpszText = text;
    params.lpszCaption = plugin.name;
    // MB_USERICON makes the box load lpszIcon from hInstance, so both must be set.
    params.dwStyle = MB_USERICON | MB_SETFOREGROUND;
    params.lpszIcon = MAKEINTRESOURCEA(kAboutIcon);
    MessageBoxIndirectA(&params);
}

void ShowErrorBox(const PluginState& plugin, DWORD code) {
    char* systemText = nullptr;
    // The system allocates the text and writes its address through the cast pointer; systemText
    // stays null when the code has no text. IGNORE_INSERTS keeps markers such as %1 as they stand,
    // since no arguments are passed.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                   nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<char*>(&systemText), 0, nullptr);
    char text[kMessageSize];
    FormatText(text, "Error %d: %s", static_cast<int>(code), systemText ? systemText : "Unknown error.");
    // The system's texts end in a line break, which the box would show as an empty line.
    for (size_t n = strlen(text); n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'); --n) text[n - 1] = '\0';
    MessageBoxA(plugin.hostWindow, text, plugin.name ? plugin.name : info::kName, MB_ICONERROR);
    if (systemText) LocalFree(systemText);
}

void ShowWarningBox(const PluginState& plugin, const char* text) {
    MessageBoxA(plugin.hostWindow, text, plugin.name ? plugin.name : info::kName, MB_ICONWARNING | MB_SETFOREGROUND);
}
