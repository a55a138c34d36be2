// A settings file for the fuzz targets that edit icon keys: mostly icon keys
// of shelves 1 to lastShelf, written as the plugin writes them or in
// capitals, with values that may be blank, and every kind of line end; now
// and then any bytes.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <string>

#include "settings/SettingsKeys.h"

inline std::string MakeIconKeyFile(FuzzedDataProvider& input, int lastShelf) {
    std::string bytes;
    const int count = input.ConsumeIntegralInRange<int>(0, 40);
    for (int n = 0; n < count && input.remaining_bytes() > 0; ++n) {
        std::string line;
        if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
            line = input.ConsumeRandomLengthString(24);
        } else {
            line = "tuckrack.shelf" + std::to_string(input.ConsumeIntegralInRange<int>(1, lastShelf)) + ".icon" +
                   std::to_string(input.ConsumeIntegralInRange<int>(1, 6)) + "." +
                   input.PickValueInArray(kIconKeyNames) + ":";
            if (input.ConsumeBool())
                for (char& c : line) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            static const char* const values[] = {"", " ", " a", " b\t", "\t", " c:\\x.exe"};
            line += input.ConsumeBool() ? std::string(input.PickValueInArray(values)) : input.ConsumeRandomLengthString(8);
        }
        static const char* const ends[] = {"\n", "\r\n", "\r", ""};
        line += input.PickValueInArray(ends);
        bytes += line;
    }
    return bytes;
}
