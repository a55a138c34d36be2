// Scans over the settings file that the plugin makes itself rather than
// through the host: the count of numbered keys and the filtered rewrite.
// Plain C++ on stdio, so they build and run anywhere.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// A line longer than this is tested as several pieces by the count scan.
constexpr size_t kCountPieceLength = 254;
// RemoveSettingsLines takes a line at most this long at a time.
constexpr size_t kFilterPieceLength = 4095;

// Reads the next piece: up to and including the next newline, but at most
// maxLength characters. False at the end of the file. Keeps NUL bytes.
bool ReadPiece(FILE* file, std::string& piece, size_t maxLength);

// The length of the run 1, 2, 3, ... whose key keyOf(n) begins some piece of
// the file, compared byte for byte. The first missing number ends the run;
// the order of the lines does not matter. The file is read once.
int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf);

// Copies the pieces of in to out, each ended by a newline, leaving out those
// for which drop answers true. False on a read or write error.
bool FilterLines(FILE* in, FILE* out, const std::function<bool(const char* piece)>& drop);
