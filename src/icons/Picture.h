// A picture shared by the cache and the panels that show it; it is destroyed
// when the last of them lets go. An empty picture records that the file has
// no such picture, so that it is not looked for again at every opening.
#pragma once

#include <memory>

class PictureImage;
using Picture = std::shared_ptr<const PictureImage>;
