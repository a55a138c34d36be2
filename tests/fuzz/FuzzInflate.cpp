// The unpacking of PNG streams, against zlib's: a stream is taken exactly
// when zlib takes it, into the same bytes. Streams come packed by zlib from
// the input (and then maybe damaged) or are the input itself. Then whole PNG
// images around such streams: decoded at a size or at their own, the one is
// Resample's shrink of the other.
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <vector>

#include "FuzzCheck.h"
#include "icons/Inflate.h"
#include "icons/PngImage.h"

namespace {

// zlib's verdict on the stream's two-byte header.
bool ZlibTakesHeader(const std::vector<std::uint8_t>& stream) {
    if (stream.size() < 2) return false;
    // A preset dictionary: PNG never has one, and given the header alone zlib
    // only waits for the dictionary's number instead of refusing the stream.
    if (stream[1] & 0x20) return false;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return false;
    std::uint8_t header[2] = {stream[0], stream[1]}, out[1];
    z.next_in = header;
    z.avail_in = 2;
    z.next_out = out;
    z.avail_out = 1;
    const int result = inflate(&z, Z_NO_FLUSH);
    inflateEnd(&z);
    return result == Z_OK || result == Z_BUF_ERROR;
}

// zlib's deflate data after the header (the checksum is not looked at):
// true when it ends a final block with exactly size bytes out.
bool ZlibUnpacks(const std::vector<std::uint8_t>& stream, size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size + 1, 0);
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<std::uint8_t*>(stream.data() + 2);
    z.avail_in = static_cast<uInt>(stream.size() - 2);
    z.next_out = out.data();
    // One byte more than wanted, so that a longer stream shows.
    z.avail_out = static_cast<uInt>(size + 1);
    const int result = inflate(&z, Z_FINISH);
    const bool taken = result == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    out.resize(size);
    return taken;
}

std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& data, int level, int strategy, int memory) {
    z_stream z = {};
    deflateInit2(&z, level, Z_DEFLATED, 15, memory, strategy);
    std::vector<std::uint8_t> packed(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<std::uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

void CheckStream(const std::vector<std::uint8_t>& stream, size_t size) {
    std::vector<std::uint8_t> expected, ours(size + 1, 0xA5);
    const bool zlib = ZlibTakesHeader(stream) && ZlibUnpacks(stream, size, expected);
    Inflater inflater;
    const bool taken = inflater.Unpack(stream.data(), stream.size(), ours.data(), size);
    FUZZ_CHECK(taken == zlib, "zlib %s a stream of %zu bytes for %zu, this %s it", zlib ? "takes" : "refuses",
               stream.size(), size, taken ? "takes" : "refuses");
    FUZZ_CHECK(ours[size] == 0xA5, "wrote past the end of %zu bytes", size);
    if (taken)
        for (size_t n = 0; n < size; ++n) FUZZ_CHECK(ours[n] == expected[n], "byte %zu of %zu differs", n, size);
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, 0);  // the decoder does not read the checksum
}

void CheckImage(FuzzedDataProvider& input) {
    const std::uint32_t side = input.ConsumeIntegralInRange<std::uint32_t>(1, 64);
    const std::uint8_t types[] = {0, 2, 3, 4, 6};
    const std::uint8_t type = types[input.ConsumeIntegralInRange<int>(0, 4)];
    const std::uint8_t depths[] = {1, 2, 4, 8, 16};
    const std::uint8_t depth = type == 0 || type == 3 ? depths[input.ConsumeIntegralInRange<int>(0, 4)] : 8;
    const size_t channels = type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 1;
    const size_t stride = (side * channels * depth + 7) / 8;
    std::vector<std::uint8_t> rows((stride + 1) * side);
    for (size_t y = 0; y < side; ++y) {
        // Mostly real filters, now and then one that does not exist.
        rows[y * (stride + 1)] = input.ConsumeIntegralInRange<std::uint8_t>(0, 5);
        for (size_t x = 1; x <= stride; ++x) rows[y * (stride + 1) + x] = input.ConsumeIntegral<std::uint8_t>();
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, side);
    PutBig32(header, side);
    header.insert(header.end(), {depth, type, 0, 0, 0});
    Chunk(png, "IHDR", header);
    // A palette and transparency of any length, or none.
    if (input.ConsumeBool()) Chunk(png, "PLTE", input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 800)));
    if (input.ConsumeBool()) Chunk(png, "tRNS", input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 300)));
    const std::vector<std::uint8_t> packed = Packed(rows, input.ConsumeIntegralInRange<int>(0, 9), Z_DEFAULT_STRATEGY, 8);
    const size_t split = input.ConsumeIntegralInRange<size_t>(0, packed.size());
    Chunk(png, "IDAT", std::vector<std::uint8_t>(packed.begin(), packed.begin() + static_cast<long>(split)));
    Chunk(png, "IDAT", std::vector<std::uint8_t>(packed.begin() + static_cast<long>(split), packed.end()));
    Chunk(png, "IEND", {});

    const int size = input.ConsumeIntegralInRange<int>(1, 64);
    PngDecoder decoder;
    Raster full, sized;
    const bool decoded = DecodePng(png.data(), png.size(), full);
    FUZZ_CHECK(decoder.Decode(png.data(), png.size(), size, sized) == decoded, "decoded at one size only");
    if (!decoded) return;
    FUZZ_CHECK(full.size == static_cast<int>(side), "side %d for %u", full.size, side);
    const Raster expected = size < full.size && full.size % size == 0 ? Resample(full, size) : full;
    FUZZ_CHECK(sized.size == expected.size && sized.colour == expected.colour && sized.mask == expected.mask,
               "the shrink while decoding at %d differs from Resample's of side %u", size, side);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t length) {
    FuzzedDataProvider input(data, length);
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            const int level = input.ConsumeIntegralInRange<int>(0, 9);
            const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
            const int strategy = strategies[input.ConsumeIntegralInRange<int>(0, 4)];
            const int memory = input.ConsumeIntegralInRange<int>(1, 9);
            const size_t damage = input.ConsumeIntegralInRange<size_t>(0, 3);
            std::vector<std::pair<size_t, std::uint8_t>> flips;
            for (size_t n = 0; n < damage; ++n)
                flips.emplace_back(input.ConsumeIntegral<size_t>(), input.ConsumeIntegral<std::uint8_t>());
            const int sizeChange = input.ConsumeIntegralInRange<int>(-2, 2);
            std::vector<std::uint8_t> plain = input.ConsumeRemainingBytes<std::uint8_t>();
            // Runs, as images have, from the input's own bytes.
            std::vector<std::uint8_t> data;
            for (size_t n = 0; n + 1 < plain.size(); n += 2) data.insert(data.end(), plain[n] % 40 + 1, plain[n + 1]);
            std::vector<std::uint8_t> stream = Packed(data, level, strategy, memory);
            for (const auto& flip : flips) stream[flip.first % stream.size()] ^= flip.second;
            const size_t size = sizeChange < 0 && data.size() < static_cast<size_t>(-sizeChange)
                                    ? 0
                                    : data.size() + static_cast<size_t>(static_cast<long>(sizeChange));
            CheckStream(stream, size);
            break;
        }
        case 1: {
            const size_t size = input.ConsumeIntegralInRange<size_t>(0, 1 << 16);
            std::vector<std::uint8_t> stream = {0x78, 0x9C};
            const std::vector<std::uint8_t> rest = input.ConsumeRemainingBytes<std::uint8_t>();
            stream.insert(stream.end(), rest.begin(), rest.end());
            CheckStream(stream, size);
            break;
        }
        default:
            CheckImage(input);
            break;
    }
    return 0;
}
