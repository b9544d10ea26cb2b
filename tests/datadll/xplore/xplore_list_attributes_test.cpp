// The list's own attributes as a program that lets its users move and size a list offers them:
// its popup mask holds the "&ListBox" bits, its list stands in a free area and it allows the
// list's place and size to change. Place, size, line height and scroll bars change the list at
// once, from the popup's "&ListBox" items and from "List Properties", and come back with the
// layout; the window's own layout puts them back.
#include <gtest/gtest.h>

#include <string>

#include "tests/datadll/xplore/people_browse.h"

namespace vx::test {
namespace {

constexpr long kListBoxBits = 0x1FE00000;
// The popup's items with the program's bit and the "&ListBox" bits, numbered from 1 through
// every submenu, separators and titles aside: "&Output" 1-5, "&List" 6-9, "&Filter" 10-15.
enum Item : long {
  kListProperties = 8,
  kXPos = 16,
  kYPos,
  kListWidth,
  kListHeight,
  kLineHeight,
  kHScroll,
  kVScroll,
  kFont,
};

class XploreListAttributesTest : public XploreTest {
 protected:
  void SetUp() override {
    XploreTest::SetUp();
    g_setup.free_area = true;
    g_setup.mask = 0x100000 | kListBoxBits;
    g_setup.configure = [](XPLORECLASS& xplore) { xplore.DEF.ALLOWBBRESIZE = true; };
  }
  std::string Menu(DriverControl& list) {
    ui_.AnswerPopup(0);
    list.RightClickCell(1, 1);
    return ui_.Requests().back().text;
  }
  // Chooses a popup item that opens the "Attribute" window and types `value` into its spin.
  void SpinFromPopup(DriverControl& list, long item, std::string_view prompt, long value) {
    ui_.AnswerPopup(item);
    list.RightClickCell(1, 1);
    DriverWindow attribute = ui_.WaitWindow("Attribute");
    attribute.Control(prompt).Type(std::to_string(value));
    EXPECT_EQ(attribute.Control(prompt).Kind(), ControlType::Spin) << prompt;
    attribute.Control("OK").Press();
    ui_.WaitClosed(attribute);
  }
  static long Number(const DriverControl& list, Prop prop) {
    const std::string text = list.Get(prop);
    return text.empty() ? 0 : std::stol(text);
  }
};

TEST_F(XploreListAttributesTest, TheListBoxMenuHoldsEveryItemOfItsBitsAndOnlyThose) {
  struct Case {
    long bits;
    const char* menu;
  } cases[] = {
      {kListBoxBits,
       "{&ListBox|X Pos|Y Pos|Width|Height|-|Line Height|+H Scroll|+V Scroll|-|Font}|-}"},
      {0x200000 | 0x4000000, "{&ListBox|X Pos|-|Line Height|-}|-}"},
      // Font alone lies outside the bits that open "&Xplore", which is opened for it all the same.
      {0x2000000, "{&Xplore|-|{&ListBox|Font}|-}"},
  };
  for (const Case& c : cases) {
    g_setup.mask = 0x100000 | c.bits;
    DriverWindow w = Open();
    DriverControl list = w.ControlNumber(2);
    const std::string menu = Menu(list);
    EXPECT_NE(menu.find(c.menu), std::string::npos) << menu;
    CloseAll(w);
  }
  g_setup.mask = 0x100000;
  DriverWindow w = Open();
  DriverControl list = w.ControlNumber(2);
  EXPECT_EQ(Menu(list).find("&ListBox"), std::string::npos) << "the program's own mask";
  CloseAll(w);
}

TEST_F(XploreListAttributesTest, PlaceSizeAndScrollBarsChangeAtOnceAndComeBackWithTheLayout) {
  DriverWindow w = Open();
  DriverControl list = w.ControlNumber(2);
  SpinFromPopup(list, kXPos, "X Pos", 24);
  EXPECT_EQ(Number(list, Prop::X), 24);
  SpinFromPopup(list, kYPos, "Y Pos", 30);
  SpinFromPopup(list, kListWidth, "Width", 180);
  SpinFromPopup(list, kListHeight, "Height", 60);
  SpinFromPopup(list, kLineHeight, "Line Height", 11);
  EXPECT_EQ(Number(list, Prop::Y), 30);
  EXPECT_EQ(Number(list, Prop::Width), 180);
  EXPECT_EQ(Number(list, Prop::Height), 60);
  EXPECT_EQ(Number(list, Prop::LineHeight), 11);
  // The scroll bars are check items showing what the list has; choosing one turns it over.
  EXPECT_NE(Menu(list).find("|+H Scroll|+V Scroll|"), std::string::npos) << "both shown at first";
  ui_.AnswerPopup(kHScroll);
  list.RightClickCell(1, 1);
  EXPECT_EQ(list.Get(Prop::HScroll), "0");
  EXPECT_NE(Menu(list).find("|H Scroll|+V Scroll|"), std::string::npos);
  CloseAll(w);

  EXPECT_EQ(Ini("XploreXpos-?List"), "24");
  EXPECT_EQ(Ini("XploreYpos-?List"), "30");
  EXPECT_EQ(Ini("XploreWidth-?List"), "180");
  EXPECT_EQ(Ini("XploreHeight-?List"), "60");
  w = Open();
  list = w.ControlNumber(2);
  EXPECT_EQ(Number(list, Prop::X), 24);
  EXPECT_EQ(Number(list, Prop::Y), 30);
  EXPECT_EQ(Number(list, Prop::Width), 180);
  EXPECT_EQ(Number(list, Prop::Height), 60);
  EXPECT_EQ(Number(list, Prop::LineHeight), 11);
  EXPECT_EQ(list.Get(Prop::HScroll), "0");
  list.PressKey(AltF12);  // the window's own layout: the design's place and size
  EXPECT_EQ(Number(list, Prop::X), 10);
  EXPECT_EQ(Number(list, Prop::Y), 8);
  EXPECT_EQ(Number(list, Prop::Width), 220);
  EXPECT_EQ(Number(list, Prop::Height), 100);
  CloseAll(w);
}

TEST_F(XploreListAttributesTest, ListPropertiesMoveAndSizeTheListUnderTheirMaskBits) {
  g_setup.mask = 0x100000 | 0x200000 | 0x800000 | 0x4000000;  // X, width, line height
  DriverWindow w = Open();
  DriverControl list = w.ControlNumber(2);
  ui_.AnswerPopup(kListProperties);
  list.RightClickCell(1, 1);
  DriverWindow properties = ui_.WaitWindow("List Properties");
  // The list's spins follow one another, each after its prompt ("Wid&th" reads as the
  // column's "&Width" to a lookup by text, so the spins are taken by their place).
  const int first = properties.Control("&X Pos").Number();
  const struct {
    const char* prompt;
    const char* tip;
    bool enabled;
  } spins[] = {{"&X Pos:", "Move Listbox Horizontally", true},
               {"&Y Pos:", "Move Listbox Vertically", false},
               {"Wid&th:", "Adjust Width of Listbox", true},
               {"H&eight:", "Adjust Height of LIstbox", false},
               {"&LineHeight:", "Adjust Line Height", true}};
  for (int i = 0; i < 5; ++i) {
    DriverControl spin = properties.ControlNumber(first + 2 * i);
    EXPECT_EQ(properties.ControlNumber(first + 2 * i - 1).Get(Prop::Text), spins[i].prompt);
    EXPECT_EQ(spin.Get(Prop::Tip), spins[i].tip);
    EXPECT_EQ(spin.Disabled(), !spins[i].enabled) << spins[i].prompt;
  }
  DriverControl x = properties.ControlNumber(first);
  DriverControl width = properties.ControlNumber(first + 4);
  EXPECT_EQ(std::stol(x.Value()), 10);
  EXPECT_EQ(std::stol(width.Value()), 220);
  x.Type("40");
  width.Type("150");
  EXPECT_EQ(Number(list, Prop::X), 40) << "before the window closes";
  EXPECT_EQ(Number(list, Prop::Width), 150);
  properties.Control("&Default").Press();
  EXPECT_EQ(Number(list, Prop::X), 10);
  EXPECT_EQ(std::stol(x.Value()), 10) << "the window shows the design again";
  properties.Control("&Close").Press();
  ui_.WaitClosed(properties);
  CloseAll(w);
}

TEST_F(XploreListAttributesTest, AListThatKeepsToItsWindowsLayoutOffersNoPlaceOrSize) {
  g_setup.configure = nullptr;  // the program's browses: their lists follow the window
  DriverWindow w = Open();
  DriverControl list = w.ControlNumber(2);
  EXPECT_NE(Menu(list).find("{&ListBox|~X Pos|~Y Pos|~Width|~Height|-|Line Height"),
            std::string::npos);
  ui_.AnswerPopup(kListProperties);
  list.RightClickCell(1, 1);
  DriverWindow properties = ui_.WaitWindow("List Properties");
  EXPECT_TRUE(properties.Control("&X Pos").Hidden());
  EXPECT_TRUE(properties.Control("H&eight").Hidden());
  EXPECT_FALSE(properties.Control("&LineHeight").Hidden());
  properties.Control("&Close").Press();
  ui_.WaitClosed(properties);
  // The font item opens the font window for the list.
  ui_.AnswerPopup(kFont);
  list.RightClickCell(1, 1);
  DriverWindow font = ui_.WaitWindow("Font");
  font.Control("Size").Type("13");
  font.Control("OK").Press();
  ui_.WaitClosed(font);
  EXPECT_EQ(list.Get(Prop::FontSize), "13");
  CloseAll(w);
  EXPECT_EQ(Ini("XploreXpos-?List"), "") << "no place is kept for such a list";
  EXPECT_EQ(Ini("XplorePoint-?List"), "13");
}

}  // namespace
}  // namespace vx::test
