// The values the stand-in host's ParseItem writes into a TextureItem and its
// MakeGradient understands. Plugins only pass them along; tests name them.
#pragma once

namespace bbhost {

constexpr int GradientSolid = 0;
constexpr int GradientHorizontal = 1;
constexpr int GradientVertical = 2;
constexpr int GradientDiagonal = 3;
constexpr int GradientCrossDiagonal = 4;

constexpr int BevelFlat = 0;
constexpr int BevelRaised = 1;
constexpr int BevelSunken = 2;

// Bevel1 sits right inside the border, Bevel2 one bevel width further in.
constexpr int BevelPosition1 = 1;
constexpr int BevelPosition2 = 2;

}  // namespace bbhost
