/*
 * Stores names as ranges of one byte buffer, with the mark in the top bit of each range's size.
 * insert() puts the bytes at the buffer's end and only the entry at the wanted index, while keep()
 * makes entries from a text already in the buffer. A text taken over must be cut by dropText()
 * before insert() is used, as the cut would drop the added bytes.
 */
#include "catalogue/name_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/collation.h"
#include "core/error.h"

namespace murivane {
namespace {

constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxEntries = std::numeric_limits<int>::max();

}  // namespace

void NameStore::setAllMarks(bool on) {
  for (Entry& entry : entries_) entry.setMark(on);
}

bool NameStore::anyMarked() const {
  return std::ranges::any_of(entries_, &Entry::marked);
}

void NameStore::addEntry(int index, std::size_t offset, std::size_t size, bool mark) {
  Entry entry{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
  entry.setMark(mark);
  entries_.insert(entries_.begin() + index, entry);
}

void NameStore::insert(int index, std::string_view name, bool mark) {
  // Checked before anything changes, so a refused name leaves the store as it was. Offsets have 32
  // bits, and a size must stay below the mark bit.
  if (bytes_.size() + name.size() > kMaxBytes || name.size() >= Entry::kMark ||
      entries_.size() >= kMaxEntries)
    throw Error("Unable to insert a line");
  const std::size_t offset = bytes_.size();
  bytes_.insert(bytes_.end(), name.begin(), name.end());
  addEntry(index, offset, name.size(), mark);
}

void NameStore::keep(std::size_t from, std::size_t size, bool mark) {
  // Bytes before kept_ may already be overwritten by names moved down.
  if (from < kept_ || from + size > bytes_.size())
    throw std::logic_error("a kept name lies outside the text");
  if (kept_ + size > kMaxBytes || size >= Entry::kMark || entries_.size() >= kMaxEntries)
    throw Error("Unable to insert a line");
  // The two ranges can overlap, hence memmove. In a, CR LF, True, CR LF, b the second name moves
  // from offset 9 to 1.
  if (from != kept_) std::memmove(bytes_.data() + kept_, bytes_.data() + from, size);
  addEntry(count(), kept_, size, mark);
  kept_ += size;
}

void NameStore::clear() {
  bytes_.clear();
  entries_.clear();
  kept_ = 0;
}

void NameStore::sortByName() {
  // Stable, so names that compare equal (only exact duplicates can) keep their order.
  std::ranges::stable_sort(
      entries_, [this](const Entry& a, const Entry& b) { return nameLess(text(a), text(b)); });
}

int NameStore::sortedPlace(std::string_view name) const {
  const auto place = std::ranges::upper_bound(
      entries_, name, [](std::string_view a, std::string_view b) { return nameLess(a, b); },
      [this](const Entry& entry) { return text(entry); });
  return static_cast<int>(place - entries_.begin());
}

}  // namespace murivane
