// A global set for one scope: the old value comes back when the scope ends, also when a failed
// assertion leaves the test early.
#pragma once

#include <type_traits>
#include <utility>

namespace qir_tuln::testing {

template <class T>
class ScopedValue {
public:
    // Keeps the current value, to be given back; the scope may change the global freely.
    explicit ScopedValue(T& target) : target_(target), saved_(target) {}
    // Keeps the current value and sets value for the scope.
    ScopedValue(T& target, std::type_identity_t<T> value) : target_(target), saved_(target)
    {
        target_ = std::move(value);
    }
    ~ScopedValue() { target_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    // The value the global had before.
    const T& saved() const { return saved_; }

private:
    T& target_;
    T saved_;
};

} // namespace qir_tuln::testing
