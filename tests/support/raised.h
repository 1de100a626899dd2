#pragma once

#include "platform/error.h"

namespace plqb {

/// The number of the error that the step raises; 0 when it raises none.
template <typename Step>
int NumberRaisedBy(Step&& step) {
    try {
        step();
    } catch (const Error& error) {
        return error.Number();
    }
    return 0;
}

}  // namespace plqb
