// The one way a fallible step reports what went wrong: an `Error` names where
// (for content, "content/FILE#/json/pointer") and what is wrong; `ErrorOr<T>`
// holds either the step's value or its errors. A step that finds several
// independent faults (the content build reports every bad record at once)
// returns them all in one `ErrorOr`.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lesson {

struct Error {
    std::string where;    // "content/FILE#/pointer", a pointer relative to what was read, or ""
    std::string message;  // what is wrong

    // "where: message", the form every tool prints.
    std::string text() const { return where.empty() ? message : where + ": " + message; }
    // The same error, its place prefixed by that of the enclosing record.
    Error within(const std::string& outer) const { return Error{outer + where, message}; }
};

using Errors = std::vector<Error>;

template <typename T>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr(T value) : v_(std::move(value)) {}
    ErrorOr(Error error) : v_(Errors{std::move(error)}) {}
    // `errors` must not be empty.
    ErrorOr(Errors errors) : v_(std::move(errors)) {}

    bool isError() const { return v_.index() == 1; }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T release() { return std::move(std::get<0>(v_)); }
    // The first error, and all of them.
    const Error& error() const { return std::get<1>(v_).front(); }
    const Errors& errors() const { return std::get<1>(v_); }
    Errors releaseErrors() { return std::move(std::get<1>(v_)); }

private:
    std::variant<T, Errors> v_;
};

template <>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Error error) : errors_{std::move(error)} {}
    ErrorOr(Errors errors) : errors_(std::move(errors)) {}

    bool isError() const { return !errors_.empty(); }
    void release() {}
    const Error& error() const { return errors_.front(); }
    const Errors& errors() const { return errors_; }
    Errors releaseErrors() { return std::move(errors_); }

private:
    Errors errors_;
};

}  // namespace lesson

// Evaluates a fallible expression; on error returns its errors from the
// enclosing function (whose result is an ErrorOr), else yields its value.
#define TRY(expression)                                          \
    ({                                                           \
        auto _tryResult = (expression);                          \
        if (_tryResult.isError()) return _tryResult.releaseErrors(); \
        _tryResult.release();                                    \
    })
