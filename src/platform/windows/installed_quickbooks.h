#pragma once

#include "platform/quickbooks.h"
#include "platform/windows/dispatch.h"

namespace plqb::windows {

/// QuickBooks through the automation objects that are installed with it and its SDK.
class InstalledQuickBooks final : public QuickBooks {
public:
    std::unique_ptr<SessionManager> CreateSessionManager() override;
    std::unique_ptr<RequestProcessor> CreateRequestProcessor() override;
};

/// The SDK's own object behind a list that came from `InstalledQuickBooks`.
ComPtr<IDispatch> SdkObjectOf(const SdkList& list);

}  // namespace plqb::windows
