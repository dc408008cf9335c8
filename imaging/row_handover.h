#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace murivane {

// Rows made on the calling thread (a decoder's) and used on a second thread (converted,
// written), so that the two overlap. They are handed over in blocks of about a megabyte, not
// one by one: a wake-up per row would cost more than the overlap gains. A few blocks are in
// flight at most; the maker waits for a free one.
class RowHandover {
 public:
  // Told, on the second thread and in order, of rows [first, first + count) in `bytes`, each
  // rowBytes long.
  using UseRows =
      std::function<void(std::int32_t first, std::int32_t count, std::span<const std::uint8_t>)>;

  RowHandover(std::int32_t rows, std::size_t rowBytes, UseRows use);
  // Stops the second thread; rows handed over and not yet used are dropped (after a failure).
  ~RowHandover();
  RowHandover(const RowHandover&) = delete;
  RowHandover& operator=(const RowHandover&) = delete;

  // Whether so many rows are worth a second thread: more than a few blocks of them.
  static bool pays(std::int32_t rows, std::size_t rowBytes) {
    return static_cast<std::uint64_t>(rows) * rowBytes > 2 * kBlockBytes;
  }

  // Where row y is to be made, the rows asked for in order from 0. Waits for a free block;
  // throws what the second thread failed with.
  std::span<std::uint8_t> row(std::int32_t y);
  // Row y is made: a full block (or the last row) goes to the second thread.
  void made(std::int32_t y);
  // Waits until every row made is used; throws what the second thread failed with.
  void finish();

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  static constexpr std::int32_t kBlocks = 4;

  void run();
  void waitFor(std::unique_lock<std::mutex>& lock, std::int64_t usedBlocks);

  const std::int32_t rows_;
  const std::size_t rowBytes_;
  const std::int32_t rowsPerBlock_;
  const UseRows use_;
  std::vector<std::uint8_t> blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t handed_ = 0;  // blocks handed to the second thread
  std::int64_t used_ = 0;    // blocks it has used
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace murivane
