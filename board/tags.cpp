#include "tags.h"

namespace {

// A hint is the decimal of the leading bits, then, when the flag field is
// set, " - " and the decimal of the second field. No bits: an empty hint.
struct THintRule {
  TTagFieldBits lead;
  TTagField flag;  // Count: never a pair
  TTagField second;
};

constexpr THintRule kHintRules[] = {
    {{0, 8}, TTagField::Count, TTagField::Count},          // Reel
    {{0, 8}, TTagField::TwoLamps, TTagField::Lamp2},       // ColorLamp
    {{0, 8}, TTagField::TwoLamps, TTagField::Lamp2},       // FruitLamp
    {{0, 7}, TTagField::Lamped, TTagField::ButtonLamp},    // FancyButton
    {{0, 8}, TTagField::Count, TTagField::Count},          // Led
    {{0, 8}, TTagField::Count, TTagField::Count},          // CheckBox
    {{0, 0}, TTagField::Count, TTagField::Count},          // Alpha
    {{0, 0}, TTagField::Count, TTagField::Count},          // Image
    {{0, 0}, TTagField::Count, TTagField::Count},          // Label
};

}  // namespace

std::string TagHint(TTagClass cls, int32_t tag) {
  const THintRule& rule = kHintRules[static_cast<int>(cls)];
  if (rule.lead.width == 0) return {};
  const uint32_t lead = (static_cast<uint32_t>(tag) >> rule.lead.first) & ((1u << rule.lead.width) - 1);
  std::string hint = std::to_string(lead);
  if (rule.flag != TTagField::Count && TagField(tag, rule.flag) != 0)
    hint += " - " + std::to_string(TagField(tag, rule.second));
  return hint;
}
