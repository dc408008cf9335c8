/*
 * Passes rows from a producing thread to a worker in blocks, through a ring of kBlocks slots. The
 * producer calls row(y) and made(y) for each row in ascending order from 0, then finish(). The
 * counters handed_ and used_, guarded by mutex_, tell which blocks are ready and which slots are
 * free, and changed_ wakes either side.
 */
#include "imaging/row_handover.h"

#include <algorithm>
#include <utility>

namespace murivane {

RowHandover::RowHandover(std::int32_t rows, std::size_t rowBytes, UseRows use)
    : rows_(rows),
      rowBytes_(rowBytes),
      rowsPerBlock_(static_cast<std::int32_t>(
          std::clamp<std::size_t>(kBlockBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                  static_cast<std::size_t>(std::max(rows, 1))))),
      use_(std::move(use)),
      blocks_(static_cast<std::size_t>(rowsPerBlock_) * rowBytes * kBlocks) {
  // Started last, because run() uses the members set up above.
  worker_ = std::thread(&RowHandover::run, this);
}

// Blocks handed over but not yet begun are dropped, so finish() must come first when every row
// counts.
RowHandover::~RowHandover() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

std::span<std::uint8_t> RowHandover::row(std::int32_t y) {
  const std::int64_t block = y / rowsPerBlock_;
  if (y % rowsPerBlock_ == 0) {
    std::unique_lock lock(mutex_);
    // Block b reuses the slot of block b - kBlocks, which must be used first: if kBlocks were 2,
    // block 5 would wait until blocks 0 to 3 are done.
    waitFor(lock, block - kBlocks + 1);
  }
  const std::size_t slot = static_cast<std::size_t>(block % kBlocks);
  const std::size_t inBlock = static_cast<std::size_t>(y % rowsPerBlock_);
  return std::span(blocks_).subspan((slot * rowsPerBlock_ + inBlock) * rowBytes_, rowBytes_);
}

void RowHandover::made(std::int32_t y) {
  // The last block may be short: 10 rows at 4 to a block are handed over after rows 3, 7 and 9.
  if ((y + 1) % rowsPerBlock_ != 0 && y + 1 != rows_) return;
  {
    const std::lock_guard lock(mutex_);
    ++handed_;
  }
  changed_.notify_all();
}

void RowHandover::finish() {
  std::unique_lock lock(mutex_);
  waitFor(lock, handed_);
}

// Waits until the second thread has used that many blocks.
void RowHandover::waitFor(std::unique_lock<std::mutex>& lock, std::int64_t usedBlocks) {
  changed_.wait(lock, [&] { return used_ >= usedBlocks || failure_; });
  // Brings the worker's exception to the producer's thread.
  if (failure_) std::rethrow_exception(failure_);
}

void RowHandover::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || used_ < handed_; });
    if (stop_ || failure_) return;
    const std::int64_t block = used_;
    // Unlocked while use_ runs, so the producer can fill other slots; this one stays reserved
    // until used_ grows.
    lock.unlock();
    try {
      const std::int32_t first = static_cast<std::int32_t>(block) * rowsPerBlock_;
      const std::int32_t count = std::min(rowsPerBlock_, rows_ - first);
      const std::size_t slot = static_cast<std::size_t>(block % kBlocks);
      use_(first, count,
           std::span<const std::uint8_t>(blocks_).subspan(slot * rowsPerBlock_ * rowBytes_,
                                                          count * rowBytes_));
      lock.lock();
      ++used_;
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
    }
    changed_.notify_all();
    if (failure_) return;
  }
}

}  // namespace murivane
