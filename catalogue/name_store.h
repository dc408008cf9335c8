#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace murivane {

// Names, each with a mark, held in one buffer: a catalogue costs its names' bytes and 8 bytes
// per entry, whatever its size. The entries keep their own order apart from the buffer's, so
// sorting or inserting moves 8 bytes per entry and never a name. Indexes are the caller's to
// check: 0 .. count() - 1.
class NameStore {
 public:
  NameStore() = default;

  int count() const { return static_cast<int>(entries_.size()); }
  // Valid until the store next changes.
  std::string_view name(int index) const { return text(entries_[static_cast<std::size_t>(index)]); }
  bool marked(int index) const { return entries_[static_cast<std::size_t>(index)].marked(); }
  void setMark(int index, bool on) { entries_[static_cast<std::size_t>(index)].setMark(on); }
  void setAllMarks(bool on);
  bool anyMarked() const;

  // "Unable to insert a line" when the store cannot take the name.
  void append(std::string_view name, bool mark) { insert(count(), name, mark); }
  void insert(int index, std::string_view name, bool mark);
  void clear();
  // Stable, by the one order of picture names (nameLess).
  void sortByName();
  // The place where a name goes in a store sorted by name: after every name not greater.
  int sortedPlace(std::string_view name) const;

  // Takes a text over as the buffer, with no entry yet; names are then kept from it where
  // they stand, so that a list file of 60 MB is read without a second copy. Each kept range
  // begins at or after the end of the one before and moves down behind the names kept so far.
  explicit NameStore(std::vector<std::uint8_t> text) : bytes_(std::move(text)) {}
  void keep(std::size_t from, std::size_t size, bool mark);
  // The text taken over as it stands: the names kept so far at its start, the rest unchanged.
  std::string_view heldText() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }
  // The rest of the text is not needed; its room stays for names to come.
  void dropText() { bytes_.resize(kept_); }

 private:
  struct Entry {
    static constexpr std::uint32_t kMark = 0x8000'0000;
    std::uint32_t offset;
    std::uint32_t sizeAndMark;
    std::size_t size() const { return sizeAndMark & ~kMark; }
    bool marked() const { return (sizeAndMark & kMark) != 0; }
    void setMark(bool on) { sizeAndMark = on ? (sizeAndMark | kMark) : (sizeAndMark & ~kMark); }
  };

  std::string_view text(const Entry& entry) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + entry.offset, entry.size()};
  }
  void addEntry(int index, std::size_t offset, std::size_t size, bool mark);

  std::vector<std::uint8_t> bytes_;
  std::size_t kept_ = 0;  // the end of the names kept from a text taken over
  std::vector<Entry> entries_;
};

}  // namespace murivane
