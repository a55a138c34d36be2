// The choice among an icon's images, resampling one and decoding an icon
// bitmap: the choice follows its rule, a resampled picture has the asked
// size, keeps its kind, and stays exactly as it was when the size does not
// change, and a decoded bitmap is whole and never read past its bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "FuzzCheck.h"
#include "icons/IconImages.h"

namespace {

void CheckChoice(FuzzedDataProvider& input) {
    // An empty list is included, as it is the one case where the choice must be -1.
    std::vector<ImageEntry> images(input.ConsumeIntegralInRange<size_t>(0, 12));
    for (ImageEntry& image : images) {
        image.width = image.height = input.ConsumeIntegralInRange<int>(0, 255);
        image.bitCount = input.ConsumeIntegralInRange<int>(1, 32);
    }
    const int size = input.ConsumeIntegralInRange<int>(1, 256);
    const int count = static_cast<int>(images.size());
    const int chosen = ChooseImage(images.data(), count, size);
    FUZZ_CHECK((chosen == -1) == (count == 0), "chose %d of %d", chosen, count);
    if (count == 0) return;
    FUZZ_CHECK(chosen >= 0 && chosen < count, "chose %d of %d", chosen, count);
    // Sides are compared through EntrySide, not by the raw width, because an icon directory writes
    // a side of 256 as 0.
    const int side = EntrySide(images[chosen].width);
    for (const ImageEntry& image : images) {
        const int other = EntrySide(image.width);
        if (side == size) {
            // Among images of the exact size the deepest wins; equal depths may go either way.
            FUZZ_CHECK(other != size || image.bitCount <= images[chosen].bitCount, "a deeper image of the size");
        } else if (side > size) {
            // With no exact image the nearest larger one is due: for 32 among 16, 48 and 64 that
            // is 48. Depth is not compared here.
            FUZZ_CHECK(other != size, "an exact image was passed over");
            FUZZ_CHECK(other < size || other >= side, "a nearer larger image was passed over");
        } else {
            // A smaller image is right only when all are smaller, and then it must be the largest:
            // for 64 among 16 and 48 that is 48.
            FUZZ_CHECK(other < size, "a larger image was passed over for a smaller one");
            FUZZ_CHECK(other <= side, "a larger smaller image was passed over");
        }
    }
}

void CheckResample(FuzzedDataProvider& input) {
    Raster source;
    source.size = input.ConsumeIntegralInRange<int>(1, 48);
    source.alpha = input.ConsumeBool();
    const size_t pixels = static_cast<size_t>(source.size) * source.size;
    const bool flat = input.ConsumeBool();
    // The flat colour is fully opaque, so with a mask of 0 any averaging or repeating of pixels
    // must give the same colour back.
    const std::uint32_t flatColour = input.ConsumeIntegral<std::uint32_t>() | 0xFF000000u;
    for (size_t n = 0; n < pixels; ++n) {
        source.colour.push_back(flat ? flatColour : input.ConsumeIntegral<std::uint32_t>());
        source.mask.push_back(flat ? 0 : input.ConsumeIntegralInRange<std::uint8_t>(0, 1));
    }
    // Half the runs or more keep the size, so that the exact comparison at the end is reached
    // often.
    const int size = input.ConsumeBool() ? source.size : input.ConsumeIntegralInRange<int>(1, 96);

    const Raster target = Resample(source, size);
    FUZZ_CHECK(target.size == size && target.alpha == source.alpha, "size %d for %d", target.size, size);
    const size_t made = static_cast<size_t>(size) * size;
    FUZZ_CHECK(target.colour.size() == made && target.mask.size() == made, "the raster has room for its pixels");
    for (size_t n = 0; n < made; ++n) {
        // With alpha the mask follows from it: 1 where the alpha is 0, otherwise 0.
        if (source.alpha) FUZZ_CHECK(target.mask[n] == ((target.colour[n] >> 24) == 0), "mask and alpha disagree");
        if (flat) {
            // Without alpha the top byte is cleared, so 0xFF102030 is expected back as 0x102030.
            const std::uint32_t expected = source.alpha ? flatColour : flatColour & 0xFFFFFF;
            FUZZ_CHECK(target.colour[n] == expected && target.mask[n] == 0,
                       "a flat picture scaled %d to %d changed: %#x, not %#x", source.size, size, target.colour[n],
                       expected);
        }
    }
    // For a changed size a picture that is not flat has no expected pixels here; only its size,
    // kind and mask were checked.
    if (size != source.size) return;
    for (size_t n = 0; n < made; ++n) {
        std::uint32_t colour = source.colour[n];
        std::uint8_t mask = source.mask[n];
        if (source.alpha) {
            // A wholly transparent pixel loses its hidden colour: 0x00123456 becomes 0 with a mask
            // of 1. The source's own mask is ignored when there is alpha.
            if ((colour >> 24) == 0) colour = 0;
            mask = (colour >> 24) == 0;
        } else {
            colour &= 0xFFFFFF;
            if (mask && colour == 0) mask = 1;
        }
        FUZZ_CHECK(target.colour[n] == colour && target.mask[n] == mask,
                   "pixel %zu changed at the same size: %#x/%d, not %#x/%d", n, target.colour[n], target.mask[n],
                   colour, mask);
    }
}

// Whatever the bytes, the decoder reads none past their end and gives a
// whole raster or none.
void CheckIconBitmap(FuzzedDataProvider& input) {
    // The vector holds just the input's remaining bytes, which lets an address sanitizer report a
    // read past them.
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    Raster raster;
    // Refusing the bytes is a valid outcome, and the raster is not looked at then.
    if (!DecodeIconBitmap(bytes.data(), bytes.size(), raster)) return;
    FUZZ_CHECK(raster.size > 0 && raster.size <= 256, "side %d", raster.size);
    // The least length below is a 40-byte header plus one colour bit and one mask bit for each
    // pixel: a side of 32 has 1,024 pixels and needs 40 + 128 * 2 = 296 bytes.
    const size_t pixels = static_cast<size_t>(raster.size) * raster.size;
    FUZZ_CHECK(raster.colour.size() == pixels && raster.mask.size() == pixels, "the raster has room for its pixels");
    // Its colour rows and its mask need this many bytes at the least.
    FUZZ_CHECK(bytes.size() >= 40 + pixels / 8 * 2, "%zu bytes gave a side of %d", bytes.size(), raster.size);
    for (size_t n = 0; n < pixels; ++n) {
        FUZZ_CHECK(raster.mask[n] <= 1, "mask %d", raster.mask[n]);
        if (!raster.alpha) FUZZ_CHECK(raster.colour[n] >> 24 == 0, "an image without alpha has alpha %#x", raster.colour[n]);
    }
}

}  // namespace

// All three checks run on every input, and the bitmap check must stay last because it takes all
// the bytes that remain. A short input may leave it none, which the decoder must bear too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    CheckChoice(input);
    CheckResample(input);
    CheckIconBitmap(input);
    return 0;
}
