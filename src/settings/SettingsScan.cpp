#include "settings/SettingsScan.h"

#include <set>

bool ReadPiece(FILE* file, std::string& piece, size_t maxLength) {
    piece.clear();
    while (piece.size() < maxLength) {
        int c = getc(file);
        if (c == EOF) break;
        piece.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !piece.empty();
}

int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf) {
    FILE* file = path && *path ? fopen(path, "r") : nullptr;
    if (!file) return 0;
    // Sorted pieces answer "does some piece begin with this key" with one
    // lookup, which gives the same count as rescanning the file from the top
    // after every key found.
    std::set<std::string> pieces;
    std::string piece;
    while (ReadPiece(file, piece, kCountPieceLength)) pieces.insert(piece);
    fclose(file);

    int count = 0;
    for (;;) {
        std::string key = keyOf(count + 1);
        if (key.empty()) break;
        auto found = pieces.lower_bound(key);
        if (found == pieces.end() || found->compare(0, key.size(), key) != 0) break;
        ++count;
    }
    return count;
}

bool FilterLines(FILE* in, FILE* out, const std::function<bool(const char* piece)>& drop) {
    std::string piece;
    while (ReadPiece(in, piece, kFilterPieceLength)) {
        if (piece.back() != '\n') piece.push_back('\n');
        if (drop(piece.c_str())) continue;
        if (fwrite(piece.data(), 1, piece.size(), out) != piece.size()) return false;
    }
    return !ferror(in);
}
