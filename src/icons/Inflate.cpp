/*
 * Decodes a zlib stream into a buffer whose exact size the caller knows. Unpack checks the two
 * header bytes and then goes block by block: CopyStored moves plain bytes, while a compressed
 * block first has BuildTable turn its code lengths into look-up tables. The symbol loop then
 * alternates BitReader refills with Decode, whose entries say at once whether to write a byte,
 * copy earlier output or end the block. Input that runs short is read as zeros and caught by
 * Overrun, so the loop itself needs no test for it.
 */
#include "icons/Inflate.h"

#include <cstring>

namespace {

// Bits come in a machine word at a time: at least 24 of them after a refill.
using Word = size_t;
constexpr unsigned kWordBits = sizeof(Word) * 8;
constexpr unsigned kLongestCode = 15;
constexpr unsigned kLongestMatch = 258;
// The fixed code gives lengths to 288 literal and 32 distance symbols, but only 286 and 30 of them
// mean anything. The rest need codes so that the others get the right ones, and decode to
// kInvalid.
constexpr size_t kLiteralSymbols = 288;
constexpr size_t kDistanceSymbols = 32;
constexpr size_t kLengthCodeSymbols = 19;
constexpr unsigned kMostLiteralCodes = 286;
constexpr unsigned kMostDistanceCodes = 30;
constexpr unsigned kEndOfBlock = 256;
// Bits of the first look-up; longer codes go on in a second table.
constexpr unsigned kLiteralBits = 10;
constexpr unsigned kDistanceBits = 8;
// Code lengths of this code are sent in three bits, so none exceeds 7 and its table needs no
// second level.
constexpr unsigned kLengthCodeBits = 7;

// A table entry: bits 0-4 the code's length in bits, 5-7 its kind, 8-11 the
// extra bits that follow it (for a second table, that table's bits), 16-31
// its value (the byte, the base of a length or distance, the second table's
// place).
constexpr std::uint32_t kLiteral = 0 << 5;
constexpr std::uint32_t kCopy = 1 << 5;
constexpr std::uint32_t kEnd = 2 << 5;
constexpr std::uint32_t kSubtable = 3 << 5;
constexpr std::uint32_t kInvalid = 4 << 5;
constexpr std::uint32_t kKind = 7 << 5;

// The low five bits stay zero for BuildTable to add the code's length. Length symbol 265 has base
// 11 and one extra bit, which gives 0xB0120; under a 7-bit code the table holds 0xB0127.
constexpr std::uint32_t Entry(std::uint32_t kind, std::uint32_t value, std::uint32_t extra) {
    return value << 16 | extra << 8 | kind;
}
inline unsigned CodeBits(std::uint32_t entry) { return entry & 31; }
inline unsigned Extra(std::uint32_t entry) { return (entry >> 8) & 15; }
inline unsigned Value(std::uint32_t entry) { return entry >> 16; }

const std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const std::uint16_t kDistanceBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                       193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const std::uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block sends these lengths. Seldom used ones come last, so a block can leave
// off the tail, which then counts as zero.
const std::uint8_t kLengthCodeOrder[kLengthCodeSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
    std::uint32_t literals[kLiteralSymbols];
    std::uint32_t distances[kDistanceSymbols];
    std::uint32_t lengthCodes[kLengthCodeSymbols];
};

SymbolEntries MakeSymbolEntries() {
    SymbolEntries entries = {};
    for (unsigned s = 0; s < kLiteralSymbols; ++s) {
        if (s < kEndOfBlock)
            entries.literals[s] = Entry(kLiteral, s, 0);
        else if (s == kEndOfBlock)
            entries.literals[s] = Entry(kEnd, 0, 0);
        else if (s < kMostLiteralCodes)
            entries.literals[s] = Entry(kCopy, kLengthBase[s - 257], kLengthExtra[s - 257]);
        else
            entries.literals[s] = Entry(kInvalid, 0, 0);
    }
    for (unsigned s = 0; s < kDistanceSymbols; ++s)
        entries.distances[s] =
            s < kMostDistanceCodes ? Entry(kCopy, kDistanceBase[s], kDistanceExtra[s]) : Entry(kInvalid, 0, 0);
    for (unsigned s = 0; s < kLengthCodeSymbols; ++s) entries.lengthCodes[s] = Entry(kLiteral, s, 0);
    return entries;
}

const SymbolEntries kEntries = MakeSymbolEntries();

// Canonical codes are numbered from their highest bit, but the reader delivers that bit first, as
// the lowest. The three-bit code 110 therefore has to be looked up as 011.
unsigned Reversed(unsigned code, unsigned bits) {
    unsigned reversed = 0;
    for (; bits; --bits, code >>= 1) reversed = reversed << 1 | (code & 1);
    return reversed;
}

// The decoding table of the canonical code that lengths describe, symbol s
// decoding to entries[s]. False for a code zlib refuses: one that promises
// more codes than there are, or one that leaves codes unused, which only a
// lone code of one bit may (and never the code of the code lengths).
bool BuildTable(const std::uint8_t* lengths, size_t count, const std::uint32_t* entries, unsigned tableBits,
                bool lengthCode, std::vector<std::uint32_t>& table) {
    unsigned counts[kLongestCode + 1] = {};
    for (size_t s = 0; s < count; ++s) ++counts[lengths[s]];
    // Symbols of length zero have no code, and the first step of the numbering below would
    // otherwise count them.
    counts[0] = 0;
    unsigned longest = kLongestCode;
    while (longest > 0 && counts[longest] == 0) --longest;
    const unsigned primary = 1u << tableBits;
    if (longest == 0) {
        // No code at all: any symbol read is an error.
        table.assign(primary, Entry(kInvalid, 0, 0));
        return true;
    }
    // Codes still free at each length: every step doubles them and takes off those used. Lengths
    // 1, 2, 2 give 1, then 0, a complete code; three codes of one bit give -1 and are refused.
    int left = 1;
    for (unsigned bits = 1; bits <= kLongestCode; ++bits) {
        left = (left << 1) - static_cast<int>(counts[bits]);
        if (left < 0) return false;
    }
    if (left > 0 && (lengthCode || longest != 1)) return false;

    // The first code of each length, following on from the shorter ones. Lengths 2, 1, 3, 3 start
    // at 0 for one bit, 2 for two and 6 for three, so the symbols get 10, 0, 110 and 111.
    unsigned next[kLongestCode + 1] = {};
    for (unsigned bits = 1, code = 0; bits <= kLongestCode; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        next[bits] = code;
    }
    unsigned codes[kLiteralSymbols] = {};
    // For each first look-up index, how many more bits the longest code beginning with it needs.
    // The array is sized for kLiteralBits, the widest tableBits passed in.
    std::uint8_t secondBits[1u << kLiteralBits] = {};
    for (size_t s = 0; s < count; ++s) {
        const unsigned bits = lengths[s];
        if (!bits) continue;
        codes[s] = Reversed(next[bits]++, bits);
        if (bits > tableBits) {
            std::uint8_t& second = secondBits[codes[s] & (primary - 1)];
            if (bits - tableBits > second) second = static_cast<std::uint8_t>(bits - tableBits);
        }
    }
    unsigned places[1u << kLiteralBits] = {};
    // Second tables lie behind the first in the same vector. If codes of 12 and 13 bits share
    // their first 10, that index gets 3 more bits, hence 8 entries: the shorter code fills two of
    // them, the longer one.
    unsigned size = primary;
    for (unsigned prefix = 0; prefix < primary; ++prefix)
        if (secondBits[prefix]) {
            places[prefix] = size;
            size += 1u << secondBits[prefix];
        }
    table.assign(size, Entry(kInvalid, 0, 0));
    for (unsigned prefix = 0; prefix < primary; ++prefix)
        if (secondBits[prefix]) table[prefix] = Entry(kSubtable, places[prefix], secondBits[prefix]);
    for (size_t s = 0; s < count; ++s) {
        const unsigned bits = lengths[s];
        if (!bits) continue;
        const std::uint32_t entry = entries[s] | bits;
        if (bits <= tableBits) {
            // The index holds bits of whatever follows a short code, so the entry is repeated for
            // each value they can have: a 3-bit code fills 128 of 1024 places.
            for (unsigned at = codes[s]; at < primary; at += 1u << bits) table[at] = entry;
        } else {
            const unsigned prefix = codes[s] & (primary - 1);
            for (unsigned at = codes[s] >> tableBits; at < (1u << secondBits[prefix]); at += 1u << (bits - tableBits))
                table[places[prefix] + at] = entry;
        }
    }
    return true;
}

// The stream's bits, lowest first. Past the end of the input it reads zeros
// and counts them, so that a stream that needed them is found out at the end.
struct BitReader {
    const std::uint8_t* in;
    const std::uint8_t* end;
    Word buffer = 0;
    unsigned count = 0;
    // Zero bytes made up by Refill. They sit above the real bits, so once count falls below their
    // bits some were used: 3 such bytes with 20 bits left mean that 4 were.
    size_t beyond = 0;

    // Whether a whole word can be loaded: then a refill takes no branch.
    bool Roomy() const { return static_cast<size_t>(end - in) >= 2 * sizeof(Word); }
    // Needs count below kWordBits, as a shift by the full width is undefined; Refill can fill the
    // word, so a Drop must come between. With 20 bits held in a 64-bit word, 5 bytes are taken and
    // count becomes 60. The OR gives the same sum because only whole bytes are added.
    void RefillFast() {
        Word word;
        memcpy(&word, in, sizeof(word));
        // The bits of the word past the whole bytes taken are the next byte's,
        // loaded again at the same place by the next refill.
        buffer |= word << count;
        in += (kWordBits - 1 - count) >> 3;
        count |= kWordBits - 8;
    }
    void Refill() {
        while (count <= kWordBits - 8) {
            Word byte = 0;
            if (in < end)
                byte = *in++;
            else
                ++beyond;
            buffer |= byte << count;
            count += 8;
        }
    }
    unsigned Peek(unsigned bits) const { return static_cast<unsigned>(buffer & ((Word(1) << bits) - 1)); }
    void Drop(unsigned bits) {
        buffer >>= bits;
        count -= bits;
    }
    unsigned Take(unsigned bits) {
        const unsigned value = Peek(bits);
        Drop(bits);
        return value;
    }
    // Whether bits past the end of the input were used.
    bool Overrun() const { return beyond * 8 > count; }
};

// Gives an entry whose kind the caller must check: an unused code yields kInvalid and drops no
// bits. Entries of a second table carry the code's full length, so a single Drop covers both
// look-ups. The buffer must hold 15 bits.
inline std::uint32_t Decode(const std::uint32_t* table, unsigned tableBits, BitReader& bits) {
    std::uint32_t entry = table[bits.Peek(tableBits)];
    if ((entry & kKind) == kSubtable)
        entry = table[Value(entry) + ((bits.buffer >> tableBits) & ((Word(1) << Extra(entry)) - 1))];
    bits.Drop(CodeBits(entry));
    return entry;
}

bool CopyStored(BitReader& bits, std::uint8_t*& out, std::uint8_t* end) {
    // Bytes are loaded whole, so the odd bits of count are the unread rest of the current byte,
    // which a stored block skips.
    bits.Drop(bits.count & 7);
    bits.Refill();
    const unsigned length = bits.Take(16);
    bits.Refill();
    const unsigned complement = bits.Take(16);
    if (bits.Overrun() || (length ^ 0xFFFF) != complement) return false;
    // The whole bytes still in the buffer go back to the input.
    const size_t buffered = bits.count >> 3;
    if (bits.beyond > buffered) return false;
    // Made-up zeros did not move the input, so they are left out: with 5 bytes buffered and 2 of
    // them made up, it goes back 3.
    bits.in -= buffered - bits.beyond;
    // RefillFast may have left bits above count. They belong to a byte that is no longer next, and
    // a later refill would OR new bytes into them.
    bits.buffer = 0;
    bits.count = 0;
    bits.beyond = 0;
    if (length > static_cast<size_t>(bits.end - bits.in) || length > static_cast<size_t>(end - out)) return false;
    memcpy(out, bits.in, length);
    bits.in += length;
    out += length;
    return true;
}

}  // namespace

bool Inflater::Unpack(const std::uint8_t* in, size_t length, std::uint8_t* out, size_t size) {
    if (length < 2) return false;
    const unsigned method = in[0], flags = in[1];
    // Deflate with a window of at most 32 KB, no preset dictionary, and both bytes together a
    // multiple of 31: 0x78 0x9C passes, as 0x789C is 31 times 996.
    if ((method & 15) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 || (flags & 0x20)) return false;
    BitReader bits{in + 2, in + length};
    std::uint8_t* const start = out;
    std::uint8_t* const end = out + size;

    for (bool last = false; !last;) {
        bits.Refill();
        if (bits.Overrun()) return false;
        last = bits.Take(1) != 0;
        const unsigned type = bits.Take(2);
        if (type == 0) {
            if (!CopyStored(bits, out, end)) return false;
            continue;
        }
        if (type == 1) {
            std::uint8_t lengths[kLiteralSymbols + kDistanceSymbols];
            for (unsigned s = 0; s < kLiteralSymbols; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            for (unsigned s = 0; s < kDistanceSymbols; ++s) lengths[kLiteralSymbols + s] = 5;
            // The results need no check, since both fixed codes are complete. The tables are made
            // anew because a block with its own codes may have overwritten them.
            BuildTable(lengths, kLiteralSymbols, kEntries.literals, kLiteralBits, false, literals_);
            BuildTable(lengths + kLiteralSymbols, kDistanceSymbols, kEntries.distances, kDistanceBits, false,
                       distances_);
        } else if (type == 2) {
            bits.Refill();
            const unsigned literalCount = bits.Take(5) + 257, distanceCount = bits.Take(5) + 1;
            const unsigned lengthCodeCount = bits.Take(4) + 4;
            if (literalCount > kMostLiteralCodes || distanceCount > kMostDistanceCodes) return false;
            std::uint8_t codeLengths[kLengthCodeSymbols] = {};
            for (unsigned n = 0; n < lengthCodeCount; ++n) {
                bits.Refill();
                codeLengths[kLengthCodeOrder[n]] = static_cast<std::uint8_t>(bits.Take(3));
            }
            if (!BuildTable(codeLengths, kLengthCodeSymbols, kEntries.lengthCodes, kLengthCodeBits, true,
                            lengthCodes_))
                return false;
            // Literal and distance lengths form one run, since a repeat may cross from the first
            // into the second.
            std::uint8_t lengths[kMostLiteralCodes + kMostDistanceCodes] = {};
            const unsigned total = literalCount + distanceCount;
            for (unsigned n = 0; n < total;) {
                bits.Refill();
                const std::uint32_t entry = Decode(lengthCodes_.data(), kLengthCodeBits, bits);
                // Reached when all the code lengths were zero, which BuildTable accepts with a
                // table of invalid entries.
                if ((entry & kKind) != kLiteral) return false;
                const unsigned symbol = Value(entry);
                if (symbol < 16) {
                    lengths[n++] = static_cast<std::uint8_t>(symbol);
                    continue;
                }
                unsigned repeat;
                std::uint8_t value = 0;
                if (symbol == 16) {
                    if (n == 0) return false;
                    value = lengths[n - 1];
                    repeat = 3 + bits.Take(2);
                } else if (symbol == 17) {
                    repeat = 3 + bits.Take(3);
                } else {
                    repeat = 11 + bits.Take(7);
                }
                // Tested before the memset, which could otherwise write past lengths: a single
                // symbol can ask for up to 138 zeros.
                if (repeat > total - n) return false;
                memset(lengths + n, value, repeat);
                n += repeat;
            }
            // A block without an end code could not finish.
            if (lengths[kEndOfBlock] == 0) return false;
            if (!BuildTable(lengths, literalCount, kEntries.literals, kLiteralBits, false, literals_) ||
                !BuildTable(lengths + literalCount, distanceCount, kEntries.distances, kDistanceBits, false,
                            distances_))
                return false;
        } else {
            return false;
        }

        const std::uint32_t* literals = literals_.data();
        const std::uint32_t* distances = distances_.data();
        for (;;) {
            // Far from either end, words are read and written without checks.
            const bool fast = bits.Roomy() && static_cast<size_t>(end - out) >= kLongestMatch + sizeof(Word);
            if (fast)
                bits.RefillFast();
            else
                bits.Refill();
            std::uint32_t entry = Decode(literals, kLiteralBits, bits);
            const std::uint32_t kind = entry & kKind;
            if (kind == kLiteral) {
                if (out == end) return false;
                *out++ = static_cast<std::uint8_t>(Value(entry));
                continue;
            }
            if (kind == kEnd) break;
            if (kind != kCopy) return false;
            const size_t copied = Value(entry) + bits.Take(Extra(entry));
            if (fast)
                bits.RefillFast();
            else
                bits.Refill();
            entry = Decode(distances, kDistanceBits, bits);
            if ((entry & kKind) != kCopy) return false;
            // A refill promises 24 bits with 32-bit words; a distance code of 15 leaves 9, while
            // up to 13 extra bits may follow.
            if (bits.count < Extra(entry)) bits.Refill();
            const size_t distance = Value(entry) + bits.Take(Extra(entry));
            // A match may not reach back before the start of the output, nor run past its end.
            if (distance > static_cast<size_t>(out - start) || copied > static_cast<size_t>(end - out)) return false;
            // Source and target may overlap, which repeats the pattern: distance 3 and length 7
            // after abc append abcabca. The byte loop below keeps that for distances shorter than
            // a word.
            const std::uint8_t* from = out - distance;
            std::uint8_t* const stop = out + copied;
            if (fast && distance >= sizeof(Word)) {
                // Each word read was written before: the source trails by a word at least.
                do {
                    Word word;
                    memcpy(&word, from, sizeof(word));
                    memcpy(out, &word, sizeof(word));
                    from += sizeof(word);
                    out += sizeof(word);
                } while (out < stop);
                // The last word may overshoot: 10 bytes copied in 8-byte words write 16. Later
                // output goes over the surplus.
                out = stop;
            } else if (distance == 1) {
                memset(out, *from, copied);
                out = stop;
            } else {
                while (out < stop) *out++ = *from++;
            }
        }
    }
    // The block loop cannot run on over made-up zeros, as each turn writes output, ends the block
    // or fails. Here a stream that used them is refused, and so is one that fills less than size
    // bytes. Bytes after the last block are ignored.
    return !bits.Overrun() && out == end;
}
