// The icon editor: a dialog with the tooltip, command, parameters and image
// of one icon, as the settings file holds them. OK hands the fields that
// changed to its panel, which writes them; Cancel writes nothing.
//
// The dialog is modeless, owned by the panel, which stays open and disabled
// meanwhile, as the owner of a modal dialog is. Modeless, because a modal
// loop inside a broadcast would hold the host (and whoever sent the
// broadcast) until the dialog closed, and the panel could be destroyed
// under it; the host's own message loop knows nothing of the dialog, so a
// message hook of the thread hands its keys to IsDialogMessage, and Tab,
// Enter and Esc work as in any dialog.
#pragma once

#include <windows.h>

#include <vector>

#include "settings/SettingsLines.h"

// The menu's label, "Edit Icon…" in the system's code page, or with three
// dots where the code page has no ellipsis.
void EditIconLabel(char (&label)[64]);

class EditorClient {
public:
    // Writes the values the user changed, in one rewrite, and shows them,
    // while the icon at position still holds the texts the dialog showed;
    // false keeps the dialog open (the write failed, and the user was told).
    virtual bool WriteEdit(HWND dialog, int position, const IconTexts& shown, const std::vector<IconValue>& values) = 0;
    // The dialog goes; byUser when OK or Cancel closed it rather than the
    // panel's own end.
    virtual void EditorClosing(bool byUser) = 0;

protected:
    ~EditorClient() = default;
};

class IconEditor {
public:
    IconEditor() = default;
    ~IconEditor() { Close(false); }
    IconEditor(const IconEditor&) = delete;
    IconEditor& operator=(const IconEditor&) = delete;

    // Shows the dialog for the icon at position with the texts the file
    // holds for it (command, params, image, rollover, tooltip).
    bool Open(HINSTANCE instance, HWND owner, EditorClient& client, int position, const IconTexts& texts);
    // Ends the dialog as Cancel does.
    void Close(bool byUser);
    bool IsOpen() const { return dialog_ != nullptr; }
    HWND Window() const { return dialog_; }
    int Position() const { return position_; }
    void BringForward() const;

    INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Initialise(HWND dialog);
    void Accept();
    void BrowseFor(int field, bool image);
    void PickIcon();

    HWND dialog_ = nullptr;
    EditorClient* client_ = nullptr;
    int position_ = 0;
    IconTexts original_;
};
