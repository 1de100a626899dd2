#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/value.h"
#include "platform/windows/variant.h"

namespace plqb::windows {

using Microsoft::WRL::ComPtr;

/// The error number for a class that is not installed.
inline constexpr std::int32_t kCannotCreateObject = 429;

/// An automation object whose members are called by name, as a script would. Failures are raised as `Error`.
///
/// Arguments stand in their documented order. A `short` goes as a 16-bit integer, a pointer by reference, a `Dispatch`
/// as that object, and anything else as the `Value` that it makes.
class Dispatch {
public:
    static Dispatch Create(std::string_view progId);

    /// The object in a result. When that is Nothing, calls raise `kObjectNotSet`.
    explicit Dispatch(const Variant& object);

    explicit operator bool() const { return m_object != nullptr; }
    [[nodiscard]] const ComPtr<IDispatch>& Interface() const { return m_object; }

    /// Calls a method or reads a property.
    template <typename... Arguments>
    Variant Call(const wchar_t* name, const Arguments&... arguments) const {
        const std::array<Variant, sizeof...(Arguments)> list{ToArgument(arguments)...};
        return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list);
    }

    /// `Call`, for a member that gives a value.
    template <typename... Arguments>
    Value Get(const wchar_t* name, const Arguments&... arguments) const {
        return ToValue(Call(name, arguments...).Raw());
    }

    /// `Call`, for a member that gives an object.
    template <typename... Arguments>
    Dispatch Object(const wchar_t* name, const Arguments&... arguments) const {
        return Dispatch(Call(name, arguments...));
    }

    void Put(const wchar_t* name, const Value& value) const;
    void PutRef(const wchar_t* name, const Dispatch& object) const;

private:
    Dispatch() = default;

    static Variant ToArgument(const Dispatch& object) { return Variant(object.m_object.Get()); }

    template <typename T>
    static Variant ToArgument(const T& argument) {
        constexpr bool kIsValue = std::convertible_to<T, Value> && !std::same_as<T, short>;
        return Variant(static_cast<std::conditional_t<kIsValue, Value, const T&>>(argument));
    }

    Variant Invoke(const wchar_t* name, WORD kind, std::span<const Variant> arguments) const;

    ComPtr<IDispatch> m_object;
};

}  // namespace plqb::windows
