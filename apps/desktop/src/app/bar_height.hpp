#pragma once
// The title-bar height in logical pixels, as the page last reported it. Shared: the start-up
// keeps one reference and the managed state another, both seeing the same value.
#include <memory>
#include <mutex>

namespace tallowind::app {

struct BarHeightCell {
  explicit BarHeightCell(double v) : value(v) {}
  std::mutex lock;
  double value;
};

struct BarHeight {
  std::shared_ptr<BarHeightCell> cell;

  static constexpr double kDefault = 43.0;
  static BarHeight make() { return {std::make_shared<BarHeightCell>(kDefault)}; }
  void store(double v) {
    std::lock_guard g(cell->lock);
    cell->value = v;
  }
  double load() const {
    std::lock_guard g(cell->lock);
    return cell->value;
  }
};

}  // namespace tallowind::app
