/*
 * A list window that always selects, showing one column of category names from the setup's table
 * in key order, with a locator, Select, Cancel and an optional New button. RunCategoryPicker
 * builds the controls, then Run drives Init, which sets up the browse only after the list window's
 * own Init succeeds.
 */
#include "program/windows/category_picker.h"

#include "datadll/utility/zq_browse_class.h"
#include "framework/table_view.h"
#include "program/windows/list_window.h"

namespace vx {
namespace {

class CategoryPicker final : public ListWindow {
 public:
  CategoryPicker(Window& window, const CategoryPickerSetup& setup)
      : ListWindow(window, setup.procedure, *setup.relation),
        setup_(setup),
        view_(*setup.file, {setup.key}) {
    AlwaysSelect();
    // The browse reads each row's name through the setup's function, so the setup that setup_
    // refers to must outlive the picker, as it does in RunCategoryPicker.
    browse_.category = &setup_.category;
  }

  void Build() {
    Window& w = window();
    if (!setup_.icon.empty()) w.Icon(setup_.icon);
    constexpr std::string_view kFormat = "80L(2)|M~Category~@s20@";
    list_ = setup_.on_tab ? w.Sheet().Tab("Category").List(kFormat) : w.List(kFormat);
    Control& select = w.Button("&Select");
    if (!setup_.select_icon.empty()) select.Icon(setup_.select_icon);
    select_ = select.Default();
    if (setup_.add) add_ = w.Button("&New");
    CancelControl = w.Button("Cancel");
    w.SetCancelButton(CancelControl);
  }

  Level Init() override {
    const Level level = ListWindow::Init();
    if (level != Level_Benign) return level;
    browse_.Init(window()[list_], view_, *this);
    browse_.AddSortOrder();
    browse_.SetLocator(setup_.category);
    browse_.SelectControl = select_;
    // New is wired only when an add form is given; Build made the button under the same test, so
    // add_ is a real control here.
    if (setup_.add) WireButtons(browse_, {.insert = add_}, setup_.add);
    OpenList(list_);
    return Level_Benign;
  }

 private:
  struct Browse final : ZQBROWSECLASS {
    const std::function<std::string()>* category = nullptr;
    void SetQueueRecord() override { Q = {(*category)()}; }
  } browse_;
  const CategoryPickerSetup& setup_;
  TableView view_;
  int list_ = 0, select_ = 0, add_ = 0;
};

}  // namespace

void RunCategoryPicker(const CategoryPickerSetup& setup) {
  Window window("Select a Category");
  CategoryPicker picker(window, setup);
  picker.Build();
  picker.Run();
}

}  // namespace vx
