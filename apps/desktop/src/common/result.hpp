#pragma once
// Every command answers with its value or one plain error text; this is that pair.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tallowind {

struct Error {
  std::string text;
};

inline Error fail(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  using is_result = void;
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}
  // A value of a narrower type, e.g. a plain JSON value where a command's answer is expected.
  template <class U>
    requires(!std::is_same_v<std::decay_t<U>, T> && !std::is_same_v<std::decay_t<U>, Error> &&
             !requires { typename std::decay_t<U>::is_result; } && std::is_constructible_v<T, U &&>)
  Result(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  // A result of a narrower value type, e.g. a plain JSON value where a command's answer is expected.
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>)
  Result(Result<U>&& other)
      : v_(other.ok() ? std::variant<T, Error>(std::in_place_index<0>, std::move(other.value()))
                      : std::variant<T, Error>(std::in_place_index<1>, Error{other.error()})) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using is_result = void;
  Result() = default;
  Result(Error e) : ok_(false), err_(std::move(e.text)) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return err_; }

 private:
  bool ok_ = true;
  std::string err_;
};

}  // namespace tallowind
