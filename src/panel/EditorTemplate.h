// The icon editor's dialog as a template in memory, so that the plugin
// needs no dialog resource: the layout and the identifiers of its controls.
#pragma once

#include <windows.h>

#include <vector>

// The fields, in the order of the dialog and of the checks on OK.
enum EditorControl : WORD {
    kTooltipField = 1001,
    kCommandField = 1002,
    kParamsField = 1003,
    kImageField = 1004,
    kBrowseCommand = 1005,
    kBrowseImage = 1006,
    kPickIcon = 1007,
};

// A dialog template in memory, in dialog units: the header, then each
// control on a DWORD boundary. Texts are UTF-16, as every template's are.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short width, short height, const wchar_t* title, WORD pointSize, const wchar_t* face);
    void Control(WORD atom, const wchar_t* text, WORD id, DWORD style, short x, short y, short width, short height);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Add16(WORD word) { words_.push_back(word); }
    void Add32(DWORD value);
    void AddText(const wchar_t* text);
    // A vector of WORDs starts on a boundary fit for any of them, and the
    // header is a whole number of WORDs.
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// The editor's layout in the system's font for dialogs.
DialogTemplate EditorTemplate();
