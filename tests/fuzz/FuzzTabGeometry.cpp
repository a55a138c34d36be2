// A tab moved anywhere: clamped or glued it lies inside its work area, has
// a tab's shape, and stays where it is when clamped again.
#include "FuzzCheck.h"
#include "FuzzGeometry.h"

namespace {

void Show(const char* what, const TabPosition& tab) {
    fprintf(stderr, "%s (%d, %d, %d, %d)\n", what, tab.x, tab.y, tab.cx, tab.cy);
}

// The checks' own messages hold no numbers, so the input and the result are printed before a check
// fails.
void Explain(const WorkArea& area, const ShelfLengths& lengths, const TabPosition& moved, const TabPosition& result) {
    fprintf(stderr, "work area (%d, %d)-(%d, %d), length %d, thickness %d\n", area.left, area.top, area.right,
            area.bottom, lengths.Length(), lengths.thickness);
    Show("moved to", moved);
    Show("became", result);
}

}  // namespace

// The clamp, the glue and the resize each start from the same moved tab, on copies, so that no
// result feeds another.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const ShelfLengths lengths = FuzzLengths(input);
    const WorkArea area = FuzzWorkArea(input, lengths.Length());
    const TabPosition moved = FuzzTab(input, lengths);

    TabPosition clamped = moved;
    ClampToWorkArea(clamped, area, lengths.Length(), lengths.thickness);
    const bool clampedOk = Inside(clamped, area) && TabShaped(clamped, lengths);
    if (!clampedOk) Explain(area, lengths, moved, clamped);
    FUZZ_CHECK(clampedOk, "a clamped tab lies inside its work area and is tab-shaped");
    TabPosition again = clamped;
    ClampToWorkArea(again, area, lengths.Length(), lengths.thickness);
    if (again != clamped) Explain(area, lengths, clamped, again);
    FUZZ_CHECK(again == clamped, "clamping twice changes nothing");
    // A tab that touches an edge is left out of this promise, even when it lies inside.
    const bool wasInside = Inside(moved, area) && !OnAnEdge(moved, area);
    FUZZ_CHECK(!wasInside || clamped == moved, "a tab wholly inside stays where it is");

    TabPosition glued = moved;
    GlueToEdge(glued, area);
    FUZZ_CHECK(OnAnEdge(glued, area), "a glued tab touches an edge");
    // Gluing has to reach an edge and no more. The shape is checked after this call, which is
    // given the length and thickness that GlueToEdge is not.
    ApplyEdgeOrientation(glued, area, lengths.Length(), lengths.thickness);
    const bool gluedOk = Inside(glued, area) && TabShaped(glued, lengths) && OnAnEdge(glued, area);
    if (!gluedOk) Explain(area, lengths, moved, glued);
    FUZZ_CHECK(gluedOk, "a glued tab lies inside its work area, on an edge, and is tab-shaped");
    // Clamping a glued tab may still change it: neither equality nor the edge is asked for here.
    TabPosition clampedGlued = glued;
    ClampToWorkArea(clampedGlued, area, lengths.Length(), lengths.thickness);
    FUZZ_CHECK(Inside(clampedGlued, area) && TabShaped(clampedGlued, lengths), "a glued tab clamped stays a tab inside");

    const TabSize resized = ResizeTab(moved.cx, moved.cy, lengths.Length());
    // The exception is a tab whose short side is already longer than the new length. With length
    // 80, a 40 by 120 tab must get a long side of 80, while a 120 by 100 tab is not held to it.
    FUZZ_CHECK(std::max(resized.width, resized.height) == lengths.Length() ||
                   std::min(moved.cx, moved.cy) > lengths.Length(),
               "the long side takes the new length");
    return 0;
}
