#include "published.h"

#include <array>
#include <cstring>

// Component units add their tables here as they are written.
static const std::array<TPublishedClass, 0> kClasses{};

std::span<const TPublishedClass> PublishedClasses() { return kClasses; }

const TPublishedClass* FindPublishedClass(std::string_view className) {
  for (const TPublishedClass& c : kClasses)
    if (className == c.className) return &c;
  return nullptr;
}
