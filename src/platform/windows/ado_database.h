#pragma once

#include "platform/database.h"

namespace plqb::windows {

/// The host database through ADO, with client-side static cursors.
class AdoDatabase final : public Database {
public:
    std::unique_ptr<Driver> Connect(const std::string& connectionString,
                                    std::optional<std::chrono::seconds> timeout) override;
};

}  // namespace plqb::windows
