// Images as the game decodes them (textures, downloaded icons): any bytes through DecodeImage.
#include "FuzzTarget.h"
#include "platform/render/Material.h"

TW_FUZZ_TARGET(png) {
  std::string error;
  auto t = tw::DecodeImage(data, size, "fuzz", &error);
  if (!t) {
    tw::fuzz::ExpectOneLine(error, "an image error");
  } else if (t->rgba.size() != static_cast<size_t>(t->width) * t->height * 4) {
    std::abort();
  }
}
