/*
 * Turns the exception being handled into an HRESULT and leaves its text as the thread's COM error
 * object. The exception is thrown again to sort it by type, and each handler ends in the same
 * reporting step, which gives back the number even if the text cannot be set.
 */
#include "com/guard.h"

#include <new>

#include "PLZOVirido2013.h"
#include "com/registration.h"
#include "platform/windows/dispatch.h"
#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"

namespace plqb::com {
namespace {

using windows::Check;
using windows::ComPtr;

void Describe(const char* description) {
    ComPtr<ICreateErrorInfo> draft;
    Check(CreateErrorInfo(draft.GetAddressOf()));
    Check(draft->SetGUID(__uuidof(_CPLQBBridge)));
    Check(draft->SetSource(const_cast<wchar_t*>(kProgId)));
    Check(draft->SetDescription(windows::Widen(description).data()));
    ComPtr<IErrorInfo> error;
    Check(draft.As(&error));
    Check(SetErrorInfo(0, error.Get()));
}

HRESULT Report(HRESULT result, const char* description) noexcept {
    try {
        Describe(description);
    } catch (const std::exception&) {
        SetErrorInfo(0, nullptr);  // rather no text than an earlier failure's
    }
    return result;
}

}  // namespace

HRESULT ReportCaughtException() noexcept {
    try {
        // Needs an exception in flight: without one, a bare throw ends the process through
        // std::terminate.
        throw;
    } catch (const Error& error) {
        return Report(windows::ToHresult(error), error.what());
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base, which would otherwise take it.
        return Report(E_OUTOFMEMORY, "Out of memory");
    } catch (const std::exception& fault) {
        return Report(E_UNEXPECTED, fault.what());
    } catch (...) {
        return Report(E_UNEXPECTED, "Unexpected failure");
    }
}

}  // namespace plqb::com
