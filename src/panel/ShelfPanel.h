// An open shelf's panel: a strip of icons beside its tab, with tooltips,
// an icon menu, dropped files and the icon commands.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <shellapi.h>

#include "core/Handles.h"
#include "core/OwnedMenu.h"
#include "icons/IconSupply.h"
#include "panel/IconEditor.h"
#include "panel/KeyboardFocus.h"
#include "panel/Launch.h"
#include "panel/PanelGeometry.h"
#include "panel/PanelList.h"
#include "panel/PanelPictures.h"
#include "panel/PanelTooltips.h"
#include "settings/IconEntries.h"
#include "settings/SettingsDocument.h"
#include "style/Style.h"

struct PluginState;
struct AccessibleQuery;

class ShelfPanel : public PictureClient, private EditorClient {
public:
    ShelfPanel() = default;
    // Destroys what Create made, as Destroy does.
    virtual ~ShelfPanel();
    ShelfPanel(const ShelfPanel&) = delete;
    ShelfPanel& operator=(const ShelfPanel&) = delete;

    void Create(PluginState& plugin, HWND tabWindow, bool alwaysOnTop, bool transparent, int shelfNumber,
                int iconSize, bool maxWidth, bool tooltips);
    void Destroy();
    // Where the list is kept from one opening to the next (before Create).
    void KeepListIn(KeptIconList* kept) { keptList = kept; }

    HWND Window() const { return window; }
    void SetIconSize(int size);
    void SetMaxWidth(bool flag);
    // The tab moved or its monitor changed: the panel goes beside it again.
    void FollowTab();
    // Every length laid out again at the new DPI.
    void SetDpi(int dpi);
    void SetTooltipsActive(bool flag);
    // Takes a changed icon size and full-width mode, and with reloadIcons the
    // list as the file now holds it, and places the panel beside its tab
    // again. An icon menu shown for the old list goes: its positions could
    // name other icons now.
    void Refresh(int size, bool fullWidth, bool reloadIcons);
    bool MaxWidth() const { return maxWidth; }
    // Positions are the icons' in the file, from 0; one outside the list
    // does nothing.
    void LaunchIcon(int position);
    void DeleteIcon(int position);
    // The file now holds the icon at from at to, by this shelf's own move:
    // the list is read again and the pictures already held follow their
    // icons, and so does the keyboard focus.
    // lines, when given, are what the file now holds.
    void IconMoved(int from, int to, const SettingsLines* lines = nullptr);
    // Opens the icon editor for the icon at position; while it is open the
    // panel stays, disabled, and another request brings the editor forward.
    void EditIcon(int position);
    bool EditorOpen() const { return editor_.IsOpen(); }
    void ShowEditor() const { editor_.BringForward(); }
    // The file as a change made from this panel changes it: with the
    // journal, the watch, and the shelf's position for a file that lost it.
    SettingsDocument Document() const;
    // The shelf's icons changed in the file by the plugin's own hand (files
    // dropped on the tab): the list is read again and shown at once.
    void ShowChangedList();
    // The shelf took another number: the panel's commands and name follow.
    void Renumber(int shelf);
    // The host's style changed, and maybe the files behind the pictures: the
    // next paint shows the new style and pictures taken anew.
    void Reconfigure();

    void PictureArrived(const std::string& key, const Picture& picture) override;
    // The keyboard mode: the focus is on one icon and shows a mark; keys
    // move it and act on its icon. It ends when another window takes the
    // focus, and the panel is then one opened by a click.
    bool InKeyboardMode() const { return keyboardMode_; }
    // The focused icon's position, or kNoFocus.
    int FocusedIcon() const { return keyboardMode_ ? focus_ : kNoFocus; }
    // Takes the foreground and the keyboard focus, on the first icon.
    void EnterKeyboardMode();
    // Moves the focus to position (keyboard mode begins if it had not).
    void FocusIcon(int position);

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Placement from the work area and the tab's rectangle, read afresh.
    // With sizeOnly, x and y stay as they were, and the work area is asked
    // only when the size depends on it (full width).
    void Layout(bool sizeOnly = false);
    CellOrigin IconCell(int position) const;
    int HitTest(int x, int y) const;
    PanelMetrics Metrics() const;
    void Paint();
    void DrawIcons(HDC dc);
    // The pixel size pictures are taken and drawn at: the icon size at the
    // panel's DPI.
    int PictureSize() const { return Metrics().iconSize; }
    bool SetCursorForPictures(HWND window, LPARAM lParam);
    void ReleaseButton(int x, int y, WPARAM wParam, LPARAM lParam);
    void DoubleClick(int x, int y);
    void RightRelease(int x, int y, WPARAM wParam, LPARAM lParam);
    void ShowIconMenu(int x, int y);
    void ShowIconMenuFor(int cell);
    void LaunchCell(int cell);
    void TakeDrop(HDROP drop);
    // The editor's requests.
    bool WriteEdit(HWND dialog, int position, const IconTexts& shown, const std::vector<IconValue>& values) override;
    void EditorClosing(bool byUser) override;
    void WindowDestroyed(HWND window);
    // The list changed in the file: load it again and resize the panel.
    void Reload();
    // After the panel's own delete of position, texts being what the file now
    // holds: only the entries, pictures and tools that changed are renewed.
    void ShowDeleted(int position, const std::vector<IconTexts>& texts);
    // A delete found the icon named no longer in the file as shown.
    void IconGone(const char* name);
    // The panel, its keyboard focus and a screen reader follow a changed list.
    void FollowList();
    void ResizeInPlace();
    // Pictures for the loaded list: kept ones at once, the rest on their way.
    void FetchPictures();
    void ForgetPictures();
    // The reconfigure: every picture is taken anew.
    void RenewPictures();
    void SyncTools();

    // What a screen reader asks, in PanelAccessible.cpp.
    void AnswerAccessible(AccessibleQuery& query);

    // Reordering by drag, in PanelDrag.cpp. A press on an icon becomes a
    // drag once the pointer moves past the system's drag distance; the mouse
    // is captured from the press to the release.
    void PressButton(int x, int y);
    // Each true when the drag took the message.
    bool DragMouseMove(int x, int y);
    bool DragRelease(int x, int y);
    // The press that stayed a click ends with its release: the icon clicked
    // when the release is on the icon pressed, else kNoIcon.
    int ReleaseClick(int x, int y);
    // The press ends, and a drag with it; nothing is written, and the
    // release still to come launches nothing.
    void CancelDrag();
    void CaptureChanged(HWND taker);
    // Where a release at a screen point would put the icon; shows the mark there.
    struct DropTarget {
        HWND window = nullptr;  // this panel, another shelf's panel or tab; null: nowhere
        int shelf = 0;
        int gap = -1;           // in a panel: the insertion gap
        bool tab = false;
    };
    DropTarget TrackDrop(POINT screen);
    void ClearDropTarget();
    void FinishDrop(const DropTarget& target, int from);
    int InsertionAt(POINT screen) const;
    // Shows the insertion mark at gap (-1: none), repainting only what changes.
    void ShowInsertionMark(int gap);
    RECT InsertionMarkRect(int gap) const;
    void DrawInsertionMark(HDC dc);
    LRESULT InsertionMarkAsked(WPARAM show, LPARAM point);

    // Keyboard mode, in PanelKeyboard.cpp.
    bool KeyDown(WPARAM key);
    bool MoveFocusedIcon(int step);
    void CharTyped(char character);
    void ContextMenuKey(int screenX, int screenY);
    void LeaveKeyboardMode();
    void KeepFocusInList();
    void InvalidateFocusMark(int position);
    // The cells first to last, with the room of their focus marks.
    void InvalidateCells(int first, int last);
    RECT FocusMarkRect(int position, int markWidth) const;
    void DrawFocusMark(HDC dc);
    void BroadcastIconCommand(const char* word, int cell);

    HWND tabWindow = nullptr;
    PluginState* plugin = nullptr;
    // The icons shown, and the cell of each; the file's numbers are mapped
    // to cells there and nowhere else.
    PanelList list_;
    // Where the tab keeps the list between openings; may be null.
    KeptIconList* keptList = nullptr;
    int shelfNumber = 0;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int iconSize = 32;  // logical; drawn at the DPI of the tab's window
    int dpi = kLogicalDpi;
    bool maxWidth = false;
    OwnedMenu iconMenu;
    HWND window = nullptr;
    StyleRecord style;
    // One picture per entry of the list, shared with the plugin's cache.
    PanelPictures pictures_;
    PanelTooltips tooltips_;
    // The press on an icon and the drag it became. Only a press that is
    // still held launches at its release: Esc, a lost mouse, a list read
    // again and the window's end all end it first.
    bool pressed_ = false;
    bool dragging_ = false;
    int pressedIcon_ = kNoIcon;
    POINT pressPoint_ = {};
    // In double-click mode, the icon of the click just made: the system
    // reports a double click by time and place alone, so a second press
    // after a drag or on another icon would be one too.
    int clickedIcon_ = kNoIcon;
    DropTarget dropTarget_;
    // The gap whose insertion mark this panel shows, or -1.
    int markGap_ = -1;
    bool keyboardMode_ = false;
    int focus_ = kNoFocus;
    TypeAhead typeAhead_;
    unsigned keyTime_ = 0;
    IconEditor editor_;
    // The editor was opened from the keyboard: the focus comes back to its
    // icon when it closes.
    bool editorFromKeyboard_ = false;
};
