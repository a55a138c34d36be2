/*
 * Checks the exact text of menu titles made from tooltips and of command lines that run batch
 * files. Both are written into fixed buffers of the caller, so overlong input is tested as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "panel/IconText.h"

namespace {

// A cut title is three dots and the last 22 characters, since the end of a path tells more.
TEST(IconText, MenuTitlesKeepTheEndOfALongTooltip) {
    const struct {
        std::string tooltip;
        std::string title;
    } cases[] = {
        {"Notepad", "Notepad"},
        {"", ""},
        {std::string(24, 'a'), std::string(24, 'a')},
        {"C:\\Program Files\\Some Vendor\\tool.exe", "...s\\Some Vendor\\tool.exe"},
        {std::string(5000, 'x') + "end", "..." + std::string(19, 'x') + "end"},
    };
    for (const auto& c : cases) {
        char title[kPathSize];
        MenuTitle(c.tooltip.c_str(), title);
        EXPECT_EQ(title, c.title) << c.tooltip.substr(0, 40);
    }
}

TEST(IconText, BatchFilesRunQuotedWithTheirParameters) {
    char line[kLineSize];
    // With /c, cmd strips the outermost quotes, so the inner pair still guards the space in the
    // path. /v:off keeps exclamation marks literal.
    BatchCommandLine("C:\\windows\\system32\\cmd.exe", "C:\\my files\\run.bat", "-a b", line);
    EXPECT_STREQ(line, "\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c \"\"C:\\my files\\run.bat\" -a b\"");
    const std::string huge(10000, 'p');
    BatchCommandLine("cmd.exe", "x.bat", huge.c_str(), line);
    EXPECT_EQ(std::string(line).size(), static_cast<size_t>(kLineSize - 1)) << "cut to the buffer";
}

}  // namespace
