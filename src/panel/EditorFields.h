// What the icon editor makes of its fields on OK: a field's text as the
// settings file will hold it, or what is wrong with it. Plain text
// functions, no windows.h; the conversion to the system's code page is the
// dialog's, handed in.
#pragma once

#include <functional>
#include <string>

#include "settings/SettingsLines.h"

// The text in the system's code page exactly, or false.
using CodePageText = std::function<bool(const std::wstring& wide, std::string& text)>;

// The host gives a value back without the blanks around it, so they are
// not kept.
std::wstring TrimmedField(const std::wstring& text);

// What is wrong with the text of the field for key, or null; value
// receives it as the settings file will hold it.
const char* FieldProblem(IconKeyName key, const std::wstring& wide, const CodePageText& toCodePage,
                         std::string& value);

// "file,index" split as the panel reads an image text; no index is 0.
void SplitImage(const std::wstring& image, std::wstring& file, int& index);
