// Runs a piece of code when a scope is left, whichever way.
#pragma once

#include <utility>

template <typename Action>
class scope_exit {
public:
    explicit scope_exit(Action on_exit) : action(std::move(on_exit)) {}
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;
    ~scope_exit() { action(); }

private:
    Action action;
};

// Gives a variable another value until the end of the scope.
template <typename T>
[[nodiscard]] auto ScopedValue(T& variable, std::type_identity_t<T> value)
{
    return scope_exit([&variable, saved = std::exchange(variable, value)] { variable = saved; });
}
