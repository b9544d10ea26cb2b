// The texts a window keeps by property, and the numbers read from them.
#include "runtime/window/property_bag.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <string>

namespace vx {
namespace {

// Leading blanks are skipped and digits are read up to the first non-digit. Only a minus sign is
// taken, so "+5" reads as 0. A value outside long's range gives 0 rather than the nearest limit:
// "9223372036854775808", one above kMost, reads as 0.
TEST(PropertyBag, ATextReadsAsTheNumberItStartsWith) {
  constexpr long kMost = std::numeric_limits<long>::max();
  constexpr long kLeast = std::numeric_limits<long>::min();
  const struct {
    const char* text;
    long number;
  } cases[] = {
      {"12", 12},
      {"  12 apples", 12},
      {"-1", -1},
      {"-0", 0},
      {"+5", 0},  // no plus sign
      {"- 5", 0},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"0012", 12},
      {"16777215", 16777215},
      {"9223372036854775807", kMost},
      {"-9223372036854775808", kLeast},
      {"9223372036854775808", 0},  // too large for a long
      {"-9223372036854775809", 0},
      {"99999999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.number) << '"' << c.text << '"';
}

// Change reports true when the property was unset or held another text. An empty text still counts
// as set, so Hide is one of the three entries All() returns.
TEST(PropertyBag, AChangeIsReportedOnlyWhenTheTextDiffers) {
  PropertyBag bag;
  EXPECT_EQ(bag.View(Prop::Text), "");
  // A property never set reads as an empty text and as the number 0.
  EXPECT_EQ(bag.GetNumber(Prop::Width), 0);
  EXPECT_TRUE(bag.Change(Prop::Text, "Tasks"));
  EXPECT_FALSE(bag.Change(Prop::Text, "Tasks"));
  // A text over fifteen letters must also be stored whole and read back by Get.
  EXPECT_TRUE(bag.Change(Prop::Text, "Tasks and more than fifteen letters"));
  EXPECT_EQ(bag.Get(Prop::Text), "Tasks and more than fifteen letters");
  EXPECT_TRUE(bag.Change(Prop::Width, "120"));
  EXPECT_TRUE(bag.Change(Prop::Hide, ""));  // set, though empty
  EXPECT_FALSE(bag.Change(Prop::Hide, ""));
  EXPECT_EQ(bag.GetNumber(Prop::Width), 120);
  EXPECT_EQ(bag.All().size(), 3u);
}

// The one-block property set against std::map, which it stands in for: the same steps, made at
// random, leave the same entries in the same order, and every look-up answers alike.
TEST(PropertyMap, AnswersAsAnOrderedMapThroughAnyRunOfChanges) {
  // The fixed seed makes each run repeat exactly. With only twelve properties over 60 steps, keys
  // repeat often, so inserts onto present keys and erases of missing ones both happen.
  std::mt19937 random(7);
  const std::string texts[] = {"", "1", "Tasks", "a text longer than fifteen letters"};
  for (int run = 0; run < 200; ++run) {
    PropertyMap flat;
    std::map<Prop, std::string> tree;
    for (int step = 0; step < 60; ++step) {
      const Prop prop = static_cast<Prop>(1 + random() % 12);
      const std::string& text = texts[random() % 4];
      // Each step is one of five kinds: assignment through [], insert_or_assign, emplace (which
      // never overwrites), erase, or a look-up; each result is compared with std::map's.
      switch (random() % 5) {
        case 0:
          flat[prop] = text;
          tree[prop] = text;
          break;
        case 1:
          EXPECT_EQ(flat.insert_or_assign(prop, text).second,
                    tree.insert_or_assign(prop, text).second);
          break;
        case 2:
          EXPECT_EQ(flat.emplace(prop, text).second, tree.emplace(prop, text).second);
          break;
        case 3:
          EXPECT_EQ(flat.erase(prop), tree.erase(prop));
          break;
        default:
          EXPECT_EQ(flat.count(prop), tree.count(prop));
          if (tree.count(prop)) {
            EXPECT_EQ(flat.at(prop), tree.at(prop));
          }
          break;
      }
    }
    // After each run the flat set must hold as many entries as the map and walk them in the same
    // ascending Prop order.
    ASSERT_EQ(flat.size(), tree.size());
    auto t = tree.begin();
    for (const auto& [prop, text] : flat) {
      EXPECT_EQ(prop, t->first);
      EXPECT_EQ(text, t->second);
      ++t;
    }
    const PropertyMap copy = flat;
    EXPECT_TRUE(copy == flat);
  }
  // at on a missing property throws out_of_range, as std::map::at does.
  EXPECT_THROW(PropertyMap().at(Prop::Text), std::out_of_range);
}

}  // namespace
}  // namespace vx
