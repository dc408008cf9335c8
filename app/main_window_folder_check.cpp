#include <algorithm>

#include "app/main_window.h"
#include "catalogue/collation.h"
#include "catalogue/dirscan.h"
#include "catalogue/list_file.h"

namespace murivane {

bool TForm1::LogFiles2(const std::string& /*folder*/, const SearchRecord& entry) {
  // Left out where the catalogue leaves it out, or an unchanged folder would look changed.
  if (fitsListFile(entry.name)) ListBox3.push_back(entry.name);
  return true;
}

void TForm1::checklistcurrent() {
  // The names are collected first and sorted once: inserting each at its place would cost
  // quadratic time on a folder of many thousand pictures.
  ListBox3.clear();
  scanPictures(platform_.fileSystem(), StartFolder,
               [this](const std::string& folder, const SearchRecord& entry) {
                 return LogFiles2(folder, entry);
               });
  std::sort(ListBox3.begin(), ListBox3.end(), nameLess);

  bool changed = static_cast<int>(ListBox3.size()) != listbox1.count();
  for (int i = 0; !changed && i < listbox1.count(); ++i)
    changed = ListBox3[static_cast<std::size_t>(i)] != listbox1.text(i);
  if (!changed || listbox1.count() < 2) return;

  const MessageBoxRequest question{"Confirm",
                                   "The directory list has changed..\rUpdate your list ?",
                                   MessageIcon::Question, MessageButtons::OkCancel};
  if (platform_.showMessageBox(question) != MessageResult::Ok) return;

  listbox1.clear();
  listbox1.setSorted(false);
  scanPictures(platform_.fileSystem(), StartFolder,
               [this](const std::string& folder, const SearchRecord& entry) {
                 return LogFiles(folder, entry);
               });
  listbox1.setSorted(true);
}

}  // namespace murivane
