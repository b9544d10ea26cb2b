// The properties of a window or control, kept as texts by property.
#pragma once

#include <string>
#include <string_view>

#include "runtime/window/properties.h"
#include "runtime/window/property_map.h"

namespace vx {

// The leading number of a text ("12 ..." gives 12); 0 when there is none.
long TextToNumber(std::string_view text);

class PropertyBag {
 public:
  std::string Get(Prop prop) const { return std::string(View(prop)); }
  // The value as held, without a copy; empty when never set. Valid until the next Change.
  const std::string& View(Prop prop) const;
  long GetNumber(Prop prop) const { return TextToNumber(View(prop)); }
  // Stores the value and answers whether it differs from the one held before.
  bool Change(Prop prop, std::string_view value);
  const PropertyMap& All() const { return values_; }
  // Hands every value out (the bag is empty until they come back) and takes them back.
  PropertyMap Lend() { return std::move(values_); }
  void TakeBack(PropertyMap values) { values_ = std::move(values); }

 private:
  PropertyMap values_;
};

}  // namespace vx
