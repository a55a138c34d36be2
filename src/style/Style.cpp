/*
 * Reads the host's style into a StyleRecord and paints from that record. LoadStyle must fill it
 * first, as the painting reads no style keys itself. PaintWindow draws off screen, choosing at
 * each paint between the style's texture and the high-contrast look.
 */
#include "style/Style.h"

#include "core/Handles.h"
#include "core/Text.h"
#include "style/HighContrast.h"

namespace {

// An element colour key counts only when it holds some text; otherwise the
// toolbar's colour stands in for it.
COLORREF ElementColor(const char* path, const char* elementName, const char* suffix, const char* toolbarKey,
                      const char* toolbarDefault) {
    char key[kLineSize];
    FormatText(key, "toolbar.%s.%s:", elementName, suffix);
    const char* text = ReadString(path, key, "");
    if (text && *text) return ReadColor(path, key, "#000000");
    return ReadColor(path, toolbarKey, toolbarDefault);
}

}  // namespace

void LoadStyle(StyleRecord& style, const char* elementName) {
    char path[kPathSize];
    // A copy of its own keeps every read below on the same style file.
    CopyText(path, stylePath(nullptr));

    style.bevelWidth = ReadInt(path, "bevelWidth:", 2);
    style.borderWidth = ReadInt(path, "borderWidth:", 1);
    style.toolbarColor = ReadColor(path, "toolbar.color:", "#000000");
    style.toolbarColorTo = ReadColor(path, "toolbar.colorTo:", "#FFFFFF");
    style.borderColor = ReadColor(path, "borderColor:", "#000000");

    char toolbarText[kLineSize];
    // Kept in a buffer because the text is parsed again below, after further reads, when the
    // element is parentrelative.
    CopyText(toolbarText, ReadString(path, "toolbar:", "Flat Gradient Vertical"));
    style.toolbarTexture = std::make_unique<TextureItem>();
    ParseItem(toolbarText, style.toolbarTexture.get());

    style.elementTexture = std::make_unique<TextureItem>();
    char elementKey[kLineSize];
    FormatText(elementKey, "toolbar.%s:", elementName);
    char elementText[kLineSize];
    CopyText(elementText, ReadString(path, elementKey, "parentrelative"));

    if (strcmp(elementText, "parentrelative") == 0) {
        style.parentRelative = true;
        // The element takes over the toolbar's texture and colours, so its own fields hold usable
        // values too.
        ParseItem(toolbarText, style.elementTexture.get());
        style.elementColor = style.toolbarColor;
        style.elementColorTo = style.toolbarColorTo;
    } else {
        style.parentRelative = false;
        ParseItem(elementText, style.elementTexture.get());
        // These defaults run opposite to the toolbar's own: with no colour keys at all, the
        // toolbar goes from black to white and the element from white to black.
        style.elementColor = ElementColor(path, elementName, "color", "toolbar.color:", "#FFFFFF");
        style.elementColorTo = ElementColor(path, elementName, "colorTo", "toolbar.colorTo:", "#000000");
    }
}

void PaintTexture(HDC dc, const RECT& rect, const StyleRecord& style, bool drawBorders) {
    const TextureItem* texture = style.parentRelative ? style.toolbarTexture.get() : style.elementTexture.get();
    // The textures are null until LoadStyle has run; nothing is painted then.
    if (!texture) return;
    COLORREF from = style.parentRelative ? style.toolbarColor : style.elementColor;
    COLORREF to = style.parentRelative ? style.toolbarColorTo : style.elementColorTo;
    // A border width of 0 leaves out the border while the bevel stays.
    MakeGradient(dc, rect, texture->gradientType, from, to, texture->interlaced, texture->bevelStyle,
                 texture->bevelPosition, style.bevelWidth, style.borderColor, drawBorders ? style.borderWidth : 0);
}

void PaintWindow(HWND window, int width, int height, const StyleRecord& style, bool drawBorders,
                 const std::function<void(HDC)>& drawContents) {
    PaintScope paint(window);
    MemoryBitmap buffer(paint.Dc(), width, height);
    // Without the bitmap this paint draws nothing, neither background nor contents.
    if (!buffer.Ready()) return;
    RECT client;
    GetClientRect(window, &client);
    // Asked at every paint, so a switch of mode needs only a repaint, not a new LoadStyle. The
    // high-contrast frame is drawn even when drawBorders is false.
    if (HighContrastOn())
        PaintHighContrast(buffer.Dc(), client, style.borderWidth);
    else
        PaintTexture(buffer.Dc(), client, style, drawBorders);
    // The contents come after the background, which would otherwise cover them, and are drawn in
    // both modes.
    if (drawContents) drawContents(buffer.Dc());
    BitBlt(paint.Dc(), 0, 0, width, height, buffer.Dc(), 0, 0, SRCCOPY);
}
