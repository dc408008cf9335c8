#include <algorithm>

#include "app/main_window.h"
#include "catalogue/list_file.h"
#include "core/collation.h"

namespace murivane {

bool TForm1::LogFiles2(int listed) {
  // Left out where the catalogue leaves it out, or an unchanged folder would look changed.
  if (fitsListFile(folderPictures().name(listed))) ListBox3.push_back(listed);
  return true;
}

void TForm1::checklistcurrent() {
  // The listed names are sorted once, by position, instead of being copied and inserted each
  // at its place: a folder of many thousand pictures costs a few bytes per picture here.
  const NameStore& pictures = folderPictures();
  ListBox3.clear();
  for (int i = 0; i < pictures.count(); ++i) LogFiles2(i);
  std::ranges::stable_sort(
      ListBox3, [&pictures](int a, int b) { return nameLess(pictures.name(a), pictures.name(b)); });

  bool changed = static_cast<int>(ListBox3.size()) != listbox1.count();
  for (int i = 0; !changed && i < listbox1.count(); ++i)
    changed = pictures.name(ListBox3[static_cast<std::size_t>(i)]) != listbox1.text(i);
  if (changed && listbox1.count() >= 2) {
    const MessageBoxRequest question{"Confirm",
                                     "The directory list has changed..\rUpdate your list ?",
                                     MessageIcon::Question, MessageButtons::OkCancel};
    if (platform_.showMessageBox(question) == MessageResult::Ok) {
      listbox1.clear();
      listbox1.setSorted(false);
      addFolderPictures();
      listbox1.setSorted(true);
    }
  }
  // Nothing reads the listing after the check.
  ListBox3 = {};
  folderPictures_.reset();
}

}  // namespace murivane
