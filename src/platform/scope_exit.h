#pragma once

#include <utility>

namespace plqb {

/// Runs an action when the scope is left, however it is left. The action must not raise.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : m_action(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_action(); }

private:
    Action m_action;
};

/// Gives a variable another value until the scope is left.
template <typename T>
auto ScopedValue(T& variable, T value) {
    return ScopeExit([&variable, old = std::exchange(variable, std::move(value))] { variable = old; });
}

}  // namespace plqb
