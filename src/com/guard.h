#pragma once

#include <windows.h>

namespace plqb::com {

/// Only within a handler. Leaves the exception's text as the thread's error object, and gives its number.
HRESULT ReportCaughtException() noexcept;

/// Runs the work of a call from outside, which no exception may leave.
template <typename Work>
HRESULT Guard(Work&& work) noexcept {
    try {
        work();
        return S_OK;
    } catch (...) {
        return ReportCaughtException();
    }
}

}  // namespace plqb::com
