#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/browse_class.h"
#include "framework/table_view.h"
#include "framework/window_manager.h"
#include "runtime/storage/file.h"
#include "runtime/storage_fixture.h"
#include "support/test_driver.h"

namespace vx {
namespace {

using storage::File;
using test::ItemBuffer;
using test::MakeItemTable;
using test::SetItem;

// A browse over a stored table by name, showing only flagged records, with a form that adds
// and changes records through the table.
class TableBrowse : public test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    def_ = MakeItemTable("items.tps");
    file_ = std::make_unique<File>(def_);
    ASSERT_EQ(file_->Create(), 0);
    ASSERT_EQ(file_->Open(), 0);
    for (auto [id, name, flag] : {std::tuple{1, "pear", 1}, {2, "apple", 1}, {3, "hidden", 0}}) {
      SetItem(id, name, static_cast<std::uint8_t>(flag));
      ASSERT_EQ(file_->Add(), 0);
    }
    file_->Close();
  }

  // The items by name, flagged ones only: each row its name and id.
  struct ItemBrowse : BrowseClass {
    void SetQueueRecord() override {
      Q = {ItemBuffer().Name.str(), std::to_string(ItemBuffer().Id)};
    }
  };
  static void Wire(ItemBrowse& brw, Control& list, TableView& view, WindowManager& manager) {
    brw.Init(list, view, manager);
    brw.AddSortOrder();
    brw.SetFilter([] { return ItemBuffer().Flag == 1; }, "range");
  }

  void Browse() {
    File& file = *file_;
    file.Open();
    Window window("Items");
    auto& list = window.List("60L~Name~@s10@20R~Id~@n3@");
    auto& insert = window.Button("&Insert");
    auto& change = window.Button("&Change");
    ItemBrowse brw;
    TableView view(file, {&def_.keys[1]});
    WindowManager manager(window);
    Wire(brw, list, view, manager);
    brw.SetLocator([] { return ItemBuffer().Name.str(); });
    brw.InsertControl = insert;
    brw.ChangeControl = change;
    brw.UpdateProcedure = [&] {
      const long request = CurrentRequest();
      if (request == InsertRecord) SetItem(10, "", 1);
      Window form("Item");
      form.Prompt("&Name:");
      form.Entry(ItemBuffer().Name, "@s10");
      auto& ok = form.Button("&OK");
      WindowManager fm(form);
      fm.OkControl = ok;
      struct Saver : RecordSaver {
        File& f;
        explicit Saver(File& file) : f(file) {}
        Level Save(long r) override {
          return (r == InsertRecord ? f.Add() : f.Put()) == 0 ? Level_Benign : Level_Notify;
        }
      } saver(file);
      fm.Primary = &saver;
      fm.Run();
    };
    manager.Run();
    file.Close();
  }

  storage::TableDef def_;
  std::unique_ptr<File> file_;
  TestDriver ui;
};

TEST_F(TableBrowse, ListsTheTableByKeyWithinItsRangeAndFollowsTheForm) {
  ui.Start([this] { Browse(); });
  auto w = ui.WaitWindow("Items");
  auto list = w.ControlNumber(1);
  ASSERT_EQ(list.Rows(), 2u);
  EXPECT_EQ(list.Cell(1, 1), "apple");
  EXPECT_EQ(list.Cell(2, 1), "pear");

  w.Control("Insert").Press();
  auto form = ui.WaitWindow("Item");
  form.Control("Name").Type("banana");
  form.Control("OK").Press();
  ui.WaitClosed(form);
  ASSERT_EQ(list.Rows(), 3u);
  EXPECT_EQ(list.Cell(2, 1), "banana");
  EXPECT_EQ(list.Choice(), 2);  // the added record is highlighted

  list.ChooseRow(3);
  w.Control("Change").Press();
  form = ui.WaitWindow("Item");
  EXPECT_EQ(form.Control("Name").Value(), "pear");
  form.Control("Name").Type("aubergine");
  form.Control("OK").Press();
  ui.WaitClosed(form);
  EXPECT_EQ(list.Cell(2, 1), "aubergine");
  EXPECT_EQ(list.Choice(), 2);

  // The step locator: a typed letter goes to the first name from that letter on.
  list.PressKey('b');
  EXPECT_EQ(list.Choice(), 3);
  list.PressKey('A');
  EXPECT_EQ(list.Choice(), 1);
  list.PressKey('z');
  EXPECT_EQ(list.Choice(), 3);
  w.Close();
  ui.Finish();
}

// After every reset the record buffer holds the highlighted row's record as the file's current
// record, so a PUT changes that record: whether the view kept it as the rows were read (rows in
// the order read) or it is read again (a column sort, or the highlighted record gone).
TEST_F(TableBrowse, AfterEachResetTheBufferHoldsTheHighlightedRecordAsCurrent) {
  std::vector<std::string> seen;  // per step: the highlighted row's name, then the buffer's
  std::map<int, int> smalls;      // Small of each record by Id, read back at the end
  ui.Start([&] {
    File& file = *file_;
    file.Open();
    for (auto [id, name] : {std::pair{4, "fig"}, {5, "kiwi"}}) {
      SetItem(id, name, 1);
      file.Add();
    }
    Window window("Items");
    auto& list = window.List("60L~Name~@s10@20R~Id~@n3@");
    ItemBrowse brw;
    TableView view(file, {&def_.keys[1]});
    WindowManager manager(window);
    Wire(brw, list, view, manager);
    auto step = [&](std::int16_t small) {
      brw.ResetFromView();
      seen.push_back(brw.Fields(static_cast<std::size_t>(brw.Selected() - 1))[0]);
      seen.push_back(ItemBuffer().Name.str());
      ItemBuffer().Small = small;
      file.Put();
    };
    step(1);  // first read: apple, the first row
    brw.Select(3);
    step(2);  // kiwi kept by its position
    file.Delete();
    step(3);  // kiwi gone: the row in its place, pear
    brw.Select(2);
    brw.SetSortElements({{[] { return ExprValue::Text(ItemBuffer().Name.str()); }, true}});
    step(4);  // sorted by name, descending: fig still highlighted, read again
    file.Set();
    while (file.Next() == 0) smalls[ItemBuffer().Id] = ItemBuffer().Small;
    file.Close();
  });
  ui.Finish();
  EXPECT_EQ(seen, (std::vector<std::string>{"apple", "apple", "kiwi", "kiwi", "pear", "pear", "fig",
                                            "fig"}));
  EXPECT_EQ(smalls, (std::map<int, int>{{1, 3}, {2, 1}, {3, 0}, {4, 4}}));
}

// A list's printout names the order of its rows after the key the view walks.
TEST(KeyOrderName, IsTheKeysDescriptionOrWhereThatIsOnlyItsLabelItsFields) {
  const auto key = [](std::string description, std::vector<std::string> fields) {
    storage::KeyDef k;
    k.description = std::move(description);
    for (std::string& field : fields) k.components.push_back({.field = std::move(field)});
    return k;
  };
  const struct {
    storage::KeyDef key;
    const char* name;
  } cases[] = {
      {key("Date", {"Date", "Time"}), "Date"},
      {key("HOL:KeyHolidayDate", {"HolidayDate"}), "Holiday Date"},
      {key("C_:KeyClientID", {"ClientID"}), "Client ID"},
      {key("", {"Category", "Date"}), "Category/Date"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOrderName(&c.key), c.name) << c.key.description;
  EXPECT_EQ(KeyOrderName(nullptr), "File Sequence");  // the order the records were stored in
}

}  // namespace
}  // namespace vx
