// The plugin's broadcast commands: one table of word, addressing and
// handler, and a broadcast read once against it.
#pragma once

#include "core/CommandText.h"
#include "core/Text.h"

struct PluginState;
class ShelfTab;

struct CommandRow;

// A broadcast as read: the command it names, its second word and the text
// after that. shelf is the number the second word starts with: 0 names
// every shelf, another number that shelf alone.
struct ReadBroadcast {
    const CommandRow* row = nullptr;
    int shelf = 0;
    char number[kLineSize] = {};
    char rest[kLineSize] = {};
};

// False when the text names none of the plugin's commands.
bool ReadCommand(const char* text, const char* pluginName, ReadBroadcast& command);

// Carries out the command on the tab, when the command names it under its
// addressing.
void CarryOut(const ReadBroadcast& command, PluginState& plugin, ShelfTab& tab);
