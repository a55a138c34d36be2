// Unpacks the zlib streams of PNG images. A decoder of our own rather than
// zlib's: a 256-pixel icon image unpacks to a quarter of a megabyte, and a
// shelf of such icons at 64 pixels spends most of its decoding here. This
// one takes the whole stream at once into an output of known size, reads the
// bits a machine word at a time, decodes most codes with one table look-up
// and copies matches a word at a time, for about half zlib's time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Inflater {
public:
    // Whether the stream (zlib header, deflate blocks, then the checksum,
    // which is not verified) unpacks to exactly size bytes at out. Its rules
    // are zlib's: what zlib's inflate rejects, this rejects too.
    bool Unpack(const std::uint8_t* in, size_t length, std::uint8_t* out, size_t size);

private:
    // Decoding tables, kept from one block and one stream to the next so
    // that they are not allocated again.
    std::vector<std::uint32_t> literals_, distances_, lengthCodes_;
};
