// SPDX-License-Identifier: MIT
// The one error value that every failing operation returns, and Result<T>.
// A failure travels up unchanged; the front end prints its message once.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pelmora::errors {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace pelmora::errors
