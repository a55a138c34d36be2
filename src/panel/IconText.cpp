/*
 * Formats a menu title and a batch command line into the caller's fixed buffers, reading a null
 * argument as empty text.
 */
#include "panel/IconText.h"

namespace {

constexpr size_t kTitleLength = 24;
constexpr char kTitleEllipsis[] = "...";
// With the three dots a shortened title has 25 characters, one more than the longest uncut one.
constexpr size_t kTitleTail = 22;

}  // namespace

void MenuTitle(const char* tooltip, char (&title)[kPathSize]) {
    if (!tooltip) tooltip = "";
    size_t length = strlen(tooltip);
    if (length <= kTitleLength)
        CopyText(title, tooltip);
    else
        FormatText(title, "%s%s", kTitleEllipsis, tooltip + length - kTitleTail);
}

void BatchCommandLine(const char* interpreter, const char* batchFile, const char* params, char (&line)[kLineSize]) {
    FormatText(line, "\"%s\" /d /v:off /c \"\"%s\" %s\"", interpreter ? interpreter : "", batchFile ? batchFile : "",
               params ? params : "");
}
