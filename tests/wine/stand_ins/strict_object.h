#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/dispatch.h"

namespace plqb::stand_ins {

using windows::ComPtr;
using windows::Variant;

/// The arguments of a call in their documented order. One that was left out is VT_EMPTY.
struct Arguments {
    std::vector<VARIANT> list;

    const VARIANT& operator[](std::size_t position) const { return list.at(position); }
    [[nodiscard]] bool Has(std::size_t position) const { return list.at(position).vt != VT_EMPTY; }
    [[nodiscard]] std::string Text(std::size_t position) const { return windows::ToValue(list.at(position)).Text(); }
    [[nodiscard]] int Int(std::size_t position) const {
        return static_cast<int>(windows::ToValue(list.at(position)).Int());
    }

    /// Raises unless the argument is an object of that class.
    template <typename Class>
    [[nodiscard]] Class& Object(std::size_t position) const {
        return dynamic_cast<Class&>(*list.at(position).pdispVal);
    }
};

/// An automation object that takes a call only with the declared name, kind, and number and types of arguments. It
/// converts nothing. An `Error` from a member reaches the caller as DISP_E_EXCEPTION.
class StrictObject : public IDispatch {
public:
    virtual ~StrictObject() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* given, VARIANT* result, EXCEPINFO* exception,
                        UINT*) override;

    /// VT_VARIANT takes any type.
    struct Signature {
        std::vector<VARTYPE> types;
        std::size_t optional = 0;  ///< how many of the last may be left out
    };

    /// The body takes `Arguments` or nothing, and gives nothing or whatever makes a `Variant`.
    template <typename Body>
    void Declare(std::string name, WORD kind, Signature signature, Body body) {
        m_members.push_back({std::move(name), kind, std::move(signature), [body](const Arguments& arguments) {
                                 if constexpr (std::invocable<Body>) {
                                     return ResultOf(body);
                                 } else {
                                     return ResultOf([&] { return body(arguments); });
                                 }
                             }});
    }

    void Method(std::string name, Signature signature, auto body) {
        Declare(std::move(name), DISPATCH_METHOD, std::move(signature), body);
    }
    void Getter(std::string name, auto body) { Declare(std::move(name), DISPATCH_PROPERTYGET, {}, body); }
    void Setter(std::string name, VARTYPE type, auto body) {
        Declare(std::move(name), DISPATCH_PROPERTYPUT, {{type}}, body);
    }
    void Setter(std::string name, int& target) {
        Setter(std::move(name), VT_I4, [&target](const Arguments& value) { target = value.Int(0); });
    }
    void Setter(std::string name, std::string& target) {
        Setter(std::move(name), VT_BSTR, [&target](const Arguments& value) { target = value.Text(0); });
    }

private:
    struct Member {
        std::string name;
        WORD kind;
        Signature signature;
        std::function<Variant(const Arguments&)> body;
    };

    template <typename Body>
    static Variant ResultOf(const Body& body) {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return {};
        } else {
            return Variant(body());
        }
    }

    std::vector<Member> m_members;
    ULONG m_references = 0;
};

/// For what a real server would refuse.
void Require(bool condition, std::int32_t number, const std::string& description);

}  // namespace plqb::stand_ins
