#include "panel/IconEditor.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/Text.h"
#include "core/WindowClass.h"
#include "panel/EditorFields.h"
#include "panel/EditorTemplate.h"
#include "settings/IconEntries.h"

namespace {

constexpr int kPickIconOrdinal = 62;  // shell32's PickIconDlg
constexpr char kCaption[] = "Tuckrack";

struct Field {
    WORD id;
    IconKeyName key;
    const char* name;  // as the messages name it, the label without its mark
};
const Field kFields[] = {
    {kTooltipField, IconKeyName::Tooltip, "Tooltip"},
    {kCommandField, IconKeyName::Command, "Command"},
    {kParamsField, IconKeyName::Params, "Parameters"},
    {kImageField, IconKeyName::Image, "Image"},
};

// The dialogs now open, and the hook that gives them their keys while the
// host's loop runs.
std::vector<HWND> openDialogs;
HHOOK keyHook = nullptr;

LRESULT CALLBACK HandDialogKeys(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && lParam) {
        MSG& message = *reinterpret_cast<MSG*>(lParam);
        if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.hwnd) {
            for (HWND dialog : openDialogs) {
                if (message.hwnd != dialog && !IsChild(dialog, message.hwnd)) continue;
                // Handled here, the message must reach no window procedure again.
                if (IsDialogMessageA(dialog, &message)) {
                    message.message = WM_NULL;
                    message.wParam = 0;
                    message.lParam = 0;
                }
                break;
            }
        }
    }
    return CallNextHookEx(keyHook, code, wParam, lParam);
}

void DialogOpened(HWND dialog) {
    openDialogs.push_back(dialog);
    if (!keyHook) keyHook = SetWindowsHookExA(WH_GETMESSAGE, HandDialogKeys, nullptr, GetCurrentThreadId());
}

void DialogGone(HWND dialog) {
    openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), dialog), openDialogs.end());
    if (openDialogs.empty() && keyHook) {
        UnhookWindowsHookEx(keyHook);
        keyHook = nullptr;
    }
}

std::wstring FieldText(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    const int length = field ? GetWindowTextLengthW(field) : 0;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    if (length > 0) text.resize(static_cast<size_t>(GetWindowTextW(field, &text[0], length + 1)));
    else text.clear();
    return text;
}

// The text in the system's code page exactly, or false.
bool ExactAnsi(const std::wstring& wide, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    BOOL defaulted = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &defaulted);
    if (size <= 0 || defaulted) return false;
    text.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), &text[0], size,
                        nullptr, &defaulted);
    if (defaulted) return false;
    const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.c_str(), size, nullptr, 0);
    std::wstring round(static_cast<size_t>(back > 0 ? back : 0), L'\0');
    if (back > 0) MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.c_str(), size, &round[0], back);
    return round == wide;
}

// What is wrong with a field's text, or null; value receives it as the
// settings file will hold it.
const char* Problem(const Field& field, const std::wstring& wide, std::string& value) {
    return FieldProblem(field.key, wide, ExactAnsi, value);
}

void SetField(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

void FocusField(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

using PickIconFunction = int(WINAPI*)(HWND owner, wchar_t* path, UINT size, int* index);

PickIconFunction FindPickIcon() {
    HMODULE shell = GetModuleHandleA("shell32.dll");
    if (!shell) return nullptr;
    return reinterpret_cast<PickIconFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, MAKEINTRESOURCEA(kPickIconOrdinal))));
}

}  // namespace

void EditIconLabel(char (&label)[64]) {
    BOOL defaulted = FALSE;
    int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"Edit Icon\u2026", -1, label, sizeof(label),
                                      nullptr, &defaulted);
    if (written <= 0 || defaulted) CopyText(label, "Edit Icon...");
}

bool IconEditor::Open(HINSTANCE instance, HWND owner, EditorClient& client, int position, const IconTexts& texts) {
    if (dialog_) return false;
    client_ = &client;
    position_ = position;
    original_ = texts;
    original_.resize(kIconKeyCount);
    DialogTemplate layout = EditorTemplate();
    HWND dialog = CreateDialogIndirectParamA(instance, layout.Get(), owner, RecordDialogProc<IconEditor>,
                                             reinterpret_cast<LPARAM>(this));
    if (!dialog) return false;
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    return true;
}

void IconEditor::Close(bool byUser) {
    if (!dialog_) return;
    // The owner comes back first, so that the system hands it the
    // activation when the dialog goes.
    if (client_) client_->EditorClosing(byUser);
    HWND dialog = dialog_;
    DestroyWindow(dialog);
}

void IconEditor::BringForward() const {
    if (!dialog_) return;
    SetForegroundWindow(dialog_);
    FlashWindow(dialog_, TRUE);
}

INT_PTR IconEditor::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            switch (LOWORD(wParam)) {
                case IDOK:
                    Accept();
                    return TRUE;
                case IDCANCEL:
                    Close(true);
                    return TRUE;
                case kBrowseCommand:
                    BrowseFor(kCommandField, false);
                    return TRUE;
                case kBrowseImage:
                    BrowseFor(kImageField, true);
                    return TRUE;
                case kPickIcon:
                    PickIcon();
                    return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            DialogGone(dialog);
            if (dialog == dialog_) dialog_ = nullptr;
            return FALSE;
    }
    return FALSE;
}

void IconEditor::Initialise(HWND dialog) {
    dialog_ = dialog;
    DialogOpened(dialog);
    for (const Field& field : kFields) SetField(dialog, field.id, original_[static_cast<size_t>(field.key)]);
    // The picker is the system's where it has one.
    if (!FindPickIcon()) EnableWindow(GetDlgItem(dialog, kPickIcon), FALSE);
}

// Every field is checked before anything is written; the first that is
// wrong is named, gets the focus, and the dialog stays. Only the fields
// whose text differs from what the file held are written.
void IconEditor::Accept() {
    std::vector<IconValue> changed;
    for (const Field& field : kFields) {
        std::string value;
        if (const char* problem = Problem(field, FieldText(dialog_, field.id), value)) {
            char text[kMessageSize * 2];
            FormatText(text, "The field %s %s", field.name, problem);
            MessageBoxA(dialog_, text, kCaption, MB_OK | MB_ICONWARNING);
            FocusField(dialog_, field.id);
            return;
        }
        if (value != original_[static_cast<size_t>(field.key)]) changed.push_back({field.key, value});
    }
    // In the order of the keys in the file, so that added lines follow it.
    std::sort(changed.begin(), changed.end(),
              [](const IconValue& a, const IconValue& b) { return a.name < b.name; });
    if (!changed.empty() && !client_->WriteEdit(dialog_, position_, original_, changed)) return;
    Close(true);
}

// The chosen file goes into the field. A shortcut chosen for the command is
// followed to its target, as a dropped one is, and brings its arguments, and
// its description where the tooltip is empty.
void IconEditor::BrowseFor(int field, bool image) {
    char path[kPathSize] = {};
    std::string current;
    if (ExactAnsi(FieldText(dialog_, field), current)) {
        if (image) current = current.substr(0, current.find(','));
        CopyText(path, current.c_str());
    }
    OPENFILENAMEA choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = dialog_;
    choice.lpstrFilter = image ? "Icons and programs\0*.ico;*.exe;*.dll;*.icl\0All files\0*.*\0"
                               : "Programs\0*.exe;*.com;*.bat;*.cmd;*.lnk\0All files\0*.*\0";
    choice.lpstrFile = path;
    choice.nMaxFile = kPathSize;
    choice.lpstrTitle = image ? "Image" : "Command";
    // A shortcut comes back as itself, so that its arguments come too.
    choice.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT |
                   OFN_NODEREFERENCELINKS;
    if (!GetOpenFileNameA(&choice)) return;
    ShortcutTexts shortcut;
    const char* dot = strrchr(path, '.');
    if (!image && dot && _stricmp(dot, ".lnk") == 0 && ResolveShortcut(path, shortcut) && shortcut.target[0]) {
        SetField(dialog_, field, shortcut.target);
        if (shortcut.arguments[0]) SetField(dialog_, kParamsField, shortcut.arguments);
        if (shortcut.description[0] && FieldText(dialog_, kTooltipField).empty())
            SetField(dialog_, kTooltipField, shortcut.description);
    } else {
        SetField(dialog_, field, path);
    }
    FocusField(dialog_, field);
}

// The picker starts at the image's file, or the command's when the image
// is empty, and gives back "file,index" as the settings file writes it.
void IconEditor::PickIcon() {
    PickIconFunction pick = FindPickIcon();
    if (!pick) return;
    std::wstring file;
    int index = 0;
    std::wstring image = TrimmedField(FieldText(dialog_, kImageField));
    if (image.empty()) image = TrimmedField(FieldText(dialog_, kCommandField));
    SplitImage(image, file, index);
    wchar_t path[MAX_PATH] = {};
    wcsncpy(path, file.c_str(), MAX_PATH - 1);
    // Cancel answers 0; a picker that could not be shown, -1.
    const int picked = pick(dialog_, path, MAX_PATH, &index);
    if (picked < 0)
        MessageBoxA(dialog_, "The system's icon picker could not be shown. Type the image as file,index instead.",
                    kCaption, MB_OK | MB_ICONWARNING);
    if (picked <= 0) return;
    // The picker may name a system file by its variables.
    wchar_t expanded[MAX_PATH] = {};
    DWORD length = ExpandEnvironmentStringsW(path, expanded, MAX_PATH);
    const wchar_t* chosen = length > 0 && length <= MAX_PATH ? expanded : path;
    std::wstring text = std::wstring(chosen) + L"," + std::to_wstring(index);
    SetDlgItemTextW(dialog_, kImageField, text.c_str());
    FocusField(dialog_, kImageField);
}
