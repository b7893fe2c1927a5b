#pragma once
// Managed state: one shared value per type, handed to commands by type.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tallowind::shell {

class StateRegistry {
 public:
  // Registering a type twice is a programming error: the process ends.
  template <class T>
  void manage(std::shared_ptr<T> value) {
    auto [it, inserted] = states_.emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) {
      std::fprintf(stderr, "state for type %s is already managed\n", typeid(T).name());
      std::exit(101);
    }
  }

  template <class T>
  T* try_get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  template <class T>
  T& get() const {
    T* p = try_get<T>();
    if (!p) {
      std::fprintf(stderr, "state for type %s is not managed\n", typeid(T).name());
      std::exit(101);
    }
    return *p;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tallowind::shell
