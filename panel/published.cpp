#include "published.h"

#include <array>
#include <cstring>

// Component units add their tables here as they are written.
extern const TPublishedClass kQORReelClass, kColorLampClass, kFruitLampClass, kFruitLEDClass, kFruitAlphaClass;
extern const TPublishedClass kDsFancyButtonClass, kOdometerClass;
static const std::array kClasses{
    kQORReelClass, kColorLampClass, kFruitLampClass, kFruitLEDClass, kFruitAlphaClass,
    kDsFancyButtonClass, kOdometerClass,
};

std::span<const TPublishedClass> PublishedClasses() { return kClasses; }

const TPublishedClass* FindPublishedClass(std::string_view className) {
  for (const TPublishedClass& c : kClasses)
    if (className == c.className) return &c;
  return nullptr;
}
