/*
 * Holds the whole INI file as one string and edits it in place, which is how untouched lines keep
 * their bytes. Each read, write or delete goes through lookup, which loads the file on first use
 * and scans it from the start; no positions are kept between calls, so an edit cannot leave stale
 * ones behind. Changes stay in memory until updateFile replaces the file, and a failed load is
 * remembered so that saving is then refused.
 */
#include "app/ini_file.h"

#include <algorithm>
#include <limits>

#include "core/collation.h"
#include "core/error.h"

namespace murivane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return foldCase(x) == foldCase(y); });
}

// "[name]" (text after the "]" is ignored); a line without "]" is no header.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (!line.starts_with('[')) return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

std::optional<std::string_view> keyName(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto name = trim(line.substr(0, equals));
  // A line such as "=5" has no name and is not taken for a key.
  if (name.empty()) return std::nullopt;
  return name;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits only, at least one, in the given base; the magnitude may reach limit.
std::optional<std::int64_t> parseDigits(std::string_view digits, int base, std::int64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    // The check after each digit keeps value within limit before the next step, so with limits
    // near 2^31 and a base of at most 16 the 64-bit product cannot overflow.
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// A number past the 32-bit signed range, a hexadecimal one too, is no integer here: it gives
// the fallback rather than a value that wrapped around.
std::optional<std::int32_t> parseInteger(std::string_view text) {
  std::optional<std::int64_t> value;
  // A bare "0x" fails the size test, falls through to the decimal branch and is rejected there at
  // the "x". So is "-0x10", since a sign is accepted for decimal only.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = parseDigits(text.substr(2), 16, kMaxInt);
  } else if (text.starts_with('$')) {
    value = parseDigits(text.substr(1), 16, kMaxInt);
  } else {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    // The magnitude 2147483648 is allowed only after a minus sign, because the 32-bit range ends
    // at 2147483647 upwards but at -2147483648 downwards.
    value = parseDigits(text, 10, negative ? kMaxInt + 1 : kMaxInt);
    if (value && negative) *value = -*value;
  }
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

}  // namespace

IniFile::IniFile(FileSystem& files, std::string fileName)
    : files_(files), fileName_(std::move(fileName)) {}

void IniFile::load() {
  if (loaded_) return;
  // Set before the read, so a missing or unreadable file is not tried again at each access.
  loaded_ = true;
  if (!files_.fileExists(fileName_)) return;
  try {
    const auto bytes = files_.readFile(fileName_, kMaxFileBytes);
    content_.assign(bytes.begin(), bytes.end());
  } catch (const Error&) {
    unreadable_ = true;
  }
}

bool IniFile::unreadable() {
  load();
  return unreadable_;
}

IniFile::Lookup IniFile::lookup(std::string_view section, std::string_view key) {
  load();
  Lookup found;
  bool inSection = false;
  const std::string_view content = content_;
  for (std::size_t pos = 0; pos < content.size();) {
    // CR LF, a lone CR and a lone LF each end a line. In "a=1\r\nb=2" the first line has begin 0,
    // end 3, next 5; the second has begin 5 and both end and next 8, the content's size, as no
    // line end follows.
    Line line{pos, std::min(content.find_first_of("\r\n", pos), content.size()), 0};
    line.next = line.end;
    if (line.next < content.size()) {
      const bool crlf = content[line.next] == '\r' && line.next + 1 < content.size() &&
                        content[line.next + 1] == '\n';
      line.next += crlf ? 2 : 1;
    }
    pos = line.next;

    const std::string_view text = content.substr(line.begin, line.end - line.begin);
    if (const auto name = sectionName(text)) {
      if (found.header) break;  // past the first section of that name
      inSection = sameName(*name, section);
      // Starting last at the header lets the first key of an empty section go directly below it.
      if (inSection) found.header = found.last = line;
      continue;
    }
    if (!inSection) continue;
    if (const auto name = keyName(text)) {
      // Lines that are not keys do not move last, so a new key lands before blank lines that close
      // the section.
      found.last = line;
      if (!found.key && sameName(*name, key)) found.key = line;
    }
  }
  return found;
}

std::optional<std::string> IniFile::readValue(std::string_view section, std::string_view key) {
  const Lookup found = lookup(section, key);
  if (!found.key) return std::nullopt;
  std::string_view text =
      std::string_view(content_).substr(found.key->begin, found.key->end - found.key->begin);
  // Only the first "=" separates name and value: "a=b=c" gives "b=c".
  text = text.substr(text.find('=') + 1);
  // The value is handed over as a terminated text of limited length, so a NUL byte ends it.
  text = trim(text.substr(0, text.find('\0')));
  return std::string(text.substr(0, kMaxValueLength));
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) {
  const auto value = readValue(section, key);
  if (!value) return fallback;
  return parseInteger(*value).value_or(fallback);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeValue(std::string_view section, std::string_view key, std::string_view value) {
  const Lookup found = lookup(section, key);
  std::string line;
  line.append(key).append("=").append(value).append(kLineEnd);
  if (found.key) {
    // The old line end is replaced along with the text, since the new line brings its own.
    content_.replace(found.key->begin, found.key->next - found.key->begin, line);
  } else if (found.header) {
    // A new key goes after the section's last one; a last line without a line end gets one.
    std::size_t at = found.last.next;
    // next equals end only when the content stops there. Adding y=2 to "[a]\nx=1" finds both at 7,
    // inserts CR LF there and puts the new line at 9.
    if (at == found.last.end) {
      content_.insert(at, kLineEnd);
      at += kLineEnd.size();
    }
    content_.insert(at, line);
  } else {
    if (!content_.empty() && !content_.ends_with('\n') && !content_.ends_with('\r'))
      content_ += kLineEnd;
    content_.append("[").append(section).append("]").append(kLineEnd).append(line);
  }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
  writeValue(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeValue(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
  const Lookup found = lookup(section, key);
  // Only the first line of that name goes; a later duplicate in the same section becomes the one
  // that is read.
  if (found.key) content_.erase(found.key->begin, found.key->next - found.key->begin);
}

void IniFile::updateFile() {
  // The call also loads the file if nothing has accessed it yet; otherwise an update without
  // earlier reads or writes would replace it with empty content.
  if (unreadable()) throw IniWriteError(fileName_);
  try {
    files_.replaceFile(fileName_, std::span(reinterpret_cast<const std::uint8_t*>(content_.data()),
                                            content_.size()));
  } catch (const Error&) {
    throw IniWriteError(fileName_);
  }
}

}  // namespace murivane
