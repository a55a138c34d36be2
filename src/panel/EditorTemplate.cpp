#include "panel/EditorTemplate.h"

#include <cwchar>

namespace {

constexpr WORD kLabelId = 0xFFFF;

// The system's atoms for the predefined control classes.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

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

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, short width, short height, const wchar_t* title, WORD pointSize,
                               const wchar_t* face) {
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

void DialogTemplate::Control(WORD atom, const wchar_t* text, WORD id, DWORD style, short x, short y, short width,
                             short height) {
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

void DialogTemplate::Add32(DWORD value) {
    Add16(LOWORD(value));
    Add16(HIWORD(value));
}

void DialogTemplate::AddText(const wchar_t* text) {
    for (; *text; ++text) Add16(static_cast<WORD>(*text));
    Add16(0);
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
    const short fullWidth = kWidth - kMargin - kFieldX;
    const short shortWidth = kButtonX - 5 - kFieldX;
    // A row: its label, its field, and a "Browse…" button when it has one.
    auto row = [&](const wchar_t* label, WORD field, const wchar_t* browse, WORD browseId) {
        dialog.Control(kStaticAtom, label, kLabelId, SS_LEFT, kMargin, y + kLabelDrop, kLabelWidth, 8);
        dialog.Control(kEditAtom, L"", field, fieldStyle, kFieldX, y, browse ? shortWidth : fullWidth, kRowHeight);
        if (browse) dialog.Control(kButtonAtom, browse, browseId, buttonStyle, kButtonX, y, kButtonWidth, kRowHeight);
        y += kRowStep;
    };
    row(L"&Tooltip:", kTooltipField, nullptr, 0);
    row(L"&Command:", kCommandField, L"&Browse\u2026", kBrowseCommand);
    row(L"&Parameters:", kParamsField, nullptr, 0);
    row(L"&Image:", kImageField, L"B&rowse\u2026", kBrowseImage);
    dialog.Control(kButtonAtom, L"C&hoose Icon\u2026", kPickIcon, buttonStyle, kFieldX, y, 70, kRowHeight);
    constexpr short kOkWidth = 50;
    const short bottom = kHeight - kMargin - kRowHeight;
    dialog.Control(kButtonAtom, L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - kMargin - 2 * kOkWidth - 4, bottom,
                   kOkWidth, kRowHeight);
    dialog.Control(kButtonAtom, L"Cancel", IDCANCEL, buttonStyle, kWidth - kMargin - kOkWidth, bottom, kOkWidth,
                   kRowHeight);
    return dialog;
}
