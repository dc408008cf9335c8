#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/name_store.h"

namespace murivane {

// The list file "Murivane.Dat": two lines per catalogue entry, its name and then "True" or
// "False", every line ended by CR LF. Nothing else is in it.
inline constexpr std::string_view kListFileName = "Murivane.Dat";

// A list file is read whole; a larger one is refused as unreadable instead of loaded.
inline constexpr std::size_t kMaxListFileBytes = std::size_t{64} << 20;

// The entries of a list file of any bytes, in the file's order, cut from the bytes where they
// stand. A line ends at CR LF, LF or CR; the last line needs no line end; a byte 0 ends the
// text. An entry is enabled only when its mark line is exactly "True"; a last name without a
// mark line is disabled.
NameStore parseListFile(std::vector<std::uint8_t> bytes);

// The list file's bytes for the entries.
std::vector<std::uint8_t> formatListFile(const NameStore& entries);

// False for a name that the list file cannot hold as one line (one holding CR, LF or a byte
// 0; only a file system that allows them in names can give one).
bool fitsListFile(std::string_view name);

}  // namespace murivane
