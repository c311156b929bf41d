// What the readers and the writer answer: a value, or a text that says what is wrong. Nothing
// in this library throws past its functions (winsim calls it from the Windows API's edge).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace pe {

template <class T>
struct Result {
    std::optional<T> value;
    std::string error;  // empty exactly when `value` holds

    static Result success(T v) { return Result{std::move(v), {}}; }
    static Result failure(std::string why) { return Result{std::nullopt, std::move(why)}; }

    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    T& operator*() { return *value; }
    const T* operator->() const { return &*value; }
    T* operator->() { return &*value; }
};

}  // namespace pe
