// Questions about the settings file's bytes that need no window and no host:
// which lines belong to a shelf's icons, so that a changed file reloads an
// open panel only when its own icons changed, and how many shelves a start
// would make of them.
#pragma once

#include <string>

// Every line of content that begins with prefix, compared without regard to
// case as the host matches keys, joined in file order with their line ends.
std::string LinesStartingWith(const std::string& content, const std::string& prefix);

// The lines that hold the icon keys of one shelf.
std::string IconLinesOfShelf(const std::string& content, int shelf);

// The shelves a start would make of the content: the run of shelf x keys
// from shelf 1, matched byte for byte as the count over the file matches them.
int CountShelvesIn(const std::string& content);
