// Questions about the settings file's bytes that need no window and no host:
// which lines belong to a shelf's icons, so that a changed file reloads an
// open panel only when its own icons changed.
#pragma once

#include <string>

// Every line of content that begins with prefix, compared without regard to
// case as the host matches keys, joined in file order with their line ends.
std::string LinesStartingWith(const std::string& content, const std::string& prefix);

// The lines that hold the icon keys of one shelf.
std::string IconLinesOfShelf(const std::string& content, int shelf);
