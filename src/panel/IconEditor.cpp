#include "panel/IconEditor.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/Text.h"
#include "core/WindowClass.h"
#include "settings/IconEntries.h"

namespace {

// The fields, in the order of the dialog and of the checks on OK.
enum ControlId : WORD {
    kTooltipField = 1001,
    kCommandField = 1002,
    kParamsField = 1003,
    kImageField = 1004,
    kBrowseCommand = 1005,
    kBrowseImage = 1006,
    kPickIcon = 1007,
};
constexpr WORD kLabelId = 0xFFFF;

// The system's atoms for the predefined control classes.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

constexpr int kMaxValue = kPathSize - 1;  // what an icon's text holds
constexpr int kPickIconOrdinal = 62;      // shell32's PickIconDlg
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

// A dialog template in memory, in dialog units: the header, then each
// control on a DWORD boundary. Texts are UTF-16, as every template's are.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short width, short height, const wchar_t* title, WORD pointSize, const wchar_t* face) {
        Add32(style);
        Add32(0);
        countAt_ = words_.size();
        Add16(0);
        Add16(0), Add16(0), Add16(static_cast<WORD>(width)), Add16(static_cast<WORD>(height));
        Add16(0);  // no menu
        Add16(0);  // the dialog class
        AddText(title);
        Add16(pointSize);
        AddText(face);
    }
    void Control(WORD atom, const wchar_t* text, WORD id, DWORD style, short x, short y, short width, short height) {
        if (words_.size() % 2) Add16(0);
        Add32(style | WS_CHILD | WS_VISIBLE);
        Add32(0);
        Add16(static_cast<WORD>(x)), Add16(static_cast<WORD>(y));
        Add16(static_cast<WORD>(width)), Add16(static_cast<WORD>(height));
        Add16(id);
        Add16(0xFFFF), Add16(atom);
        AddText(text);
        Add16(0);  // no creation data
        ++words_[countAt_];
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Add16(WORD word) { words_.push_back(word); }
    void Add32(DWORD value) {
        Add16(LOWORD(value));
        Add16(HIWORD(value));
    }
    void AddText(const wchar_t* text) {
        for (; *text; ++text) Add16(static_cast<WORD>(*text));
        Add16(0);
    }
    // A vector of WORDs starts on a boundary fit for any of them, and the
    // header is a whole number of WORDs.
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// The system's font for dialogs: the message font, in points for the
// template; the dialog units then follow it and the screen's DPI.
void DialogFont(wchar_t (&face)[LF_FACESIZE], WORD& points) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    wcscpy(face, L"MS Shell Dlg");
    points = 8;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
    const LOGFONTW& font = metrics.lfMessageFont;
    if (!font.lfFaceName[0] || font.lfHeight == 0) return;
    wcsncpy(face, font.lfFaceName, LF_FACESIZE - 1);
    face[LF_FACESIZE - 1] = L'\0';
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    const int scaled = MulDiv(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight, 72, dpi > 0 ? dpi : 96);
    if (scaled > 0) points = static_cast<WORD>(scaled);
}

// The layout, in dialog units: a column of labels, the fields beside them,
// "Browse…" at the end of the command's and the image's rows, the picker
// under the image, and OK and Cancel at the bottom right.
DialogTemplate EditorTemplate() {
    wchar_t face[LF_FACESIZE];
    WORD points = 8;
    DialogFont(face, points);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    constexpr short kWidth = 300, kHeight = 122, kMargin = 7;
    constexpr short kLabelWidth = 46, kFieldX = 56, kButtonWidth = 53, kButtonX = kWidth - kMargin - kButtonWidth;
    constexpr short kRowHeight = 14, kRowStep = 18, kLabelDrop = 2;
    const DWORD fieldStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD buttonStyle = WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate dialog(style, kWidth, kHeight, L"Edit Icon", points, face);
    short y = kMargin;
    auto label = [&](const wchar_t* text) {
        dialog.Control(kStaticAtom, text, kLabelId, SS_LEFT, kMargin, y + kLabelDrop, kLabelWidth, 8);
    };
    const short fullWidth = kWidth - kMargin - kFieldX;
    const short shortWidth = kButtonX - 5 - kFieldX;
    label(L"&Tooltip:");
    dialog.Control(kEditAtom, L"", kTooltipField, fieldStyle, kFieldX, y, fullWidth, kRowHeight);
    y += kRowStep;
    label(L"&Command:");
    dialog.Control(kEditAtom, L"", kCommandField, fieldStyle, kFieldX, y, shortWidth, kRowHeight);
    dialog.Control(kButtonAtom, L"&Browse\u2026", kBrowseCommand, buttonStyle, kButtonX, y, kButtonWidth, kRowHeight);
    y += kRowStep;
    label(L"&Parameters:");
    dialog.Control(kEditAtom, L"", kParamsField, fieldStyle, kFieldX, y, fullWidth, kRowHeight);
    y += kRowStep;
    label(L"&Image:");
    dialog.Control(kEditAtom, L"", kImageField, fieldStyle, kFieldX, y, shortWidth, kRowHeight);
    dialog.Control(kButtonAtom, L"B&rowse\u2026", kBrowseImage, buttonStyle, kButtonX, y, kButtonWidth, kRowHeight);
    y += kRowStep;
    dialog.Control(kButtonAtom, L"C&hoose Icon\u2026", kPickIcon, buttonStyle, kFieldX, y, 70, kRowHeight);
    constexpr short kOkWidth = 50;
    const short bottom = kHeight - kMargin - kRowHeight;
    dialog.Control(kButtonAtom, L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - kMargin - 2 * kOkWidth - 4, bottom,
                   kOkWidth, kRowHeight);
    dialog.Control(kButtonAtom, L"Cancel", IDCANCEL, buttonStyle, kWidth - kMargin - kOkWidth, bottom, kOkWidth,
                   kRowHeight);
    return dialog;
}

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

// The host gives a value back without the blanks around it, so they are
// not kept.
std::wstring Trimmed(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L' ');
    if (begin == std::wstring::npos) return std::wstring();
    size_t end = text.find_last_not_of(L' ');
    return text.substr(begin, end - begin + 1);
}

bool HoldsControlCharacter(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; });
}

// What is wrong with a field's text, or null; value receives it as the
// settings file will hold it.
const char* Problem(const Field& field, const std::wstring& wide, std::string& value) {
    if (HoldsControlCharacter(wide))
        return "holds a control character (such as a tab or a line break), which a line of the settings file "
               "cannot keep.";
    if (!ExactAnsi(Trimmed(wide), value))
        return "holds a character that the settings file cannot keep in this system's code page.";
    if (value.size() > static_cast<size_t>(kMaxValue)) return "is longer than the 259 characters an icon's text holds.";
    if (field.key == IconKeyName::Command && value.empty())
        return "is empty. An icon needs a command: the program, document or folder it runs.";
    return nullptr;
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

// "file,index" split as the panel reads an image text.
void SplitImage(const std::wstring& image, std::wstring& file, int& index) {
    const size_t comma = image.find(L',');
    file = image.substr(0, comma);
    index = comma == std::wstring::npos ? 0 : _wtoi(image.c_str() + comma + 1);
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
    std::wstring image = Trimmed(FieldText(dialog_, kImageField));
    if (image.empty()) image = Trimmed(FieldText(dialog_, kCommandField));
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
