#include <algorithm>
#include <charconv>
#include <limits>

#include "app/interval.h"
#include "app/main_window.h"
#include "core/error.h"

namespace murivane {

std::int32_t intervalValue(std::string_view labelText) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(labelText.data(), labelText.data() + labelText.size(), value);
  if (error != std::errc() || end != labelText.data() + labelText.size())
    throw Error("'" + std::string(labelText) + "' is not a valid integer value");
  return value;
}

std::string intervalHint(std::int32_t position) {
  if (position <= 60) return {};
  return std::to_string(position / 60) + " Min's " + std::to_string(position % 60) + " Sec's";
}

// The set-up is the rest state that every release brings back.
void TForm1::setUpIntervalControl() {
  UpDown1MouseUp();
}

void TForm1::UpDown1Click(ArrowDirection direction) {
  UpDown1.setShowHint(false);
  if (direction == ArrowDirection::Up)
    SpinButton1UpClick();
  else
    SpinButton1DownClick();
  Timer2->setEnabled(true);
}

// In 64 bits: an edited settings file can put any 32-bit value in Label1, and the step grows
// large while an arrow is held. A result past a bound is clamped, so Label1 stays in 32 bits.
void TForm1::SpinButton1UpClick() {
  std::int64_t value = std::int64_t{intervalValue(Label1().caption())} + SpinStep;
  if (value > kMaxInterval) {
    value = kMaxInterval;
    UpDown1.setPosition(kMaxInterval);
  }
  Label1().setCaption(std::to_string(value));
}

void TForm1::SpinButton1DownClick() {
  std::int64_t value = std::int64_t{intervalValue(Label1().caption())} - SpinStep;
  if (value < kMinInterval) {
    value = kMinInterval;
    UpDown1.setPosition(kMinInterval);
  }
  Label1().setCaption(std::to_string(value));
}

// Held long enough the step would pass the 32-bit range; it stops at the largest value.
void TForm1::Timer2Timer() {
  SpinStep = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::int64_t{SpinStep} * 10, std::numeric_limits<std::int32_t>::max()));
}

void TForm1::UpDown1MouseUp() {
  SpinStep = 1;
  Timer2->setEnabled(false);
  // An edited settings file can put any value in Label1; the arrow pair keeps to its range.
  const auto position = static_cast<std::int16_t>(
      std::clamp(intervalValue(Label1().caption()), kMinInterval, kMaxInterval));
  UpDown1.setPosition(position);
  UpDown1.setHint(intervalHint(position));
  UpDown1.setShowHint(true);
}

}  // namespace murivane
