// The properties of one window or control as texts by property, kept in property order in one
// block of memory.
//
// A control carries a handful of properties, and a window's opening copies every control's set
// to the front end. Kept in one block, a set costs one allocation to make or copy (plus its long
// texts), where a tree costs one per property, and a look-up reads adjacent memory. The face is
// the part of std::map's the window model and its front ends use, in the same order; unlike
// std::map's, an insertion moves the entries after it: references and iterators into the set
// are valid only until the next property is added or removed.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/window/properties.h"

namespace vx {

class PropertyMap {
 public:
  using value_type = std::pair<Prop, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  PropertyMap() = default;
  PropertyMap(std::initializer_list<value_type> values) {
    for (const value_type& v : values) insert_or_assign(v.first, v.second);
  }

  iterator begin() { return values_.begin(); }
  iterator end() { return values_.end(); }
  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void clear() { values_.clear(); }

  // The first entry whose property is not before `prop`.
  iterator lower_bound(Prop prop) {
    return std::lower_bound(values_.begin(), values_.end(), prop, Before);
  }
  const_iterator lower_bound(Prop prop) const {
    return std::lower_bound(values_.begin(), values_.end(), prop, Before);
  }
  iterator find(Prop prop) {
    const iterator it = lower_bound(prop);
    return it != values_.end() && it->first == prop ? it : values_.end();
  }
  const_iterator find(Prop prop) const {
    const const_iterator it = lower_bound(prop);
    return it != values_.end() && it->first == prop ? it : values_.end();
  }
  std::size_t count(Prop prop) const { return find(prop) != end() ? 1 : 0; }

  const std::string& at(Prop prop) const {
    const const_iterator it = find(prop);
    if (it == end()) throw std::out_of_range("PropertyMap::at: property not set");
    return it->second;
  }
  // The property's text, added empty when it is not set.
  std::string& operator[](Prop prop) {
    const iterator it = lower_bound(prop);
    if (it != values_.end() && it->first == prop) return it->second;
    return Add(it, prop, {})->second;
  }

  // Adds the property before `hint` (which must be where lower_bound puts it).
  iterator emplace_hint(const_iterator hint, Prop prop, std::string_view value) {
    return Add(hint, prop, value);
  }
  std::pair<iterator, bool> emplace(Prop prop, std::string_view value) {
    const iterator it = lower_bound(prop);
    if (it != values_.end() && it->first == prop) return {it, false};
    return {Add(it, prop, value), true};
  }
  std::pair<iterator, bool> insert_or_assign(Prop prop, std::string_view value) {
    const iterator it = lower_bound(prop);
    if (it != values_.end() && it->first == prop) {
      it->second.assign(value);
      return {it, false};
    }
    return {Add(it, prop, value), true};
  }
  std::size_t erase(Prop prop) {
    const iterator it = find(prop);
    if (it == end()) return 0;
    values_.erase(it);
    return 1;
  }

  friend bool operator==(const PropertyMap& a, const PropertyMap& b) {
    return a.values_ == b.values_;
  }

 private:
  static bool Before(const value_type& entry, Prop prop) { return entry.first < prop; }

  // A control is given most of its properties one by one as it is made: room for a typical set
  // comes with the first, so that the set is not moved as it grows.
  iterator Add(const_iterator at, Prop prop, std::string_view value) {
    if (values_.capacity() == 0) {
      values_.reserve(kFirstRoom);
      at = values_.begin();
    }
    return values_.emplace(at, prop, std::string(value));
  }
  static constexpr std::size_t kFirstRoom = 8;

  std::vector<value_type> values_;
};

}  // namespace vx
