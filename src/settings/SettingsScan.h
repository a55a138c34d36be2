// The count of numbered keys that the plugin makes over the settings file
// itself rather than through the host. Plain C++ on stdio, so it builds and
// runs anywhere.
#pragma once

#include <functional>
#include <string>

// Reads the whole file in binary: every byte as it is, 0x1A, NUL and CR
// included. False when it cannot be opened or read.
bool ReadFileBytes(const char* path, std::string& bytes);

// The length of the run 1, 2, 3, ... whose key keyOf(n) begins some line of
// the file, compared byte for byte. The first missing number ends the run;
// the order of the lines does not matter. The file is read once; one that
// cannot be read counts 0.
int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf);
