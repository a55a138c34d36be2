#include "style/Style.h"

#include "core/Text.h"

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
    CopyText(path, stylePath(nullptr));

    style.bevelWidth = ReadInt(path, "bevelWidth:", 2);
    style.borderWidth = ReadInt(path, "borderWidth:", 1);
    style.toolbarColor = ReadColor(path, "toolbar.color:", "#000000");
    style.toolbarColorTo = ReadColor(path, "toolbar.colorTo:", "#FFFFFF");
    style.borderColor = ReadColor(path, "borderColor:", "#000000");

    char toolbarText[kLineSize];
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
        ParseItem(toolbarText, style.elementTexture.get());
        style.elementColor = style.toolbarColor;
        style.elementColorTo = style.toolbarColorTo;
    } else {
        style.parentRelative = false;
        ParseItem(elementText, style.elementTexture.get());
        style.elementColor = ElementColor(path, elementName, "color", "toolbar.color:", "#FFFFFF");
        style.elementColorTo = ElementColor(path, elementName, "colorTo", "toolbar.colorTo:", "#000000");
    }
}
