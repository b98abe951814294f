#pragma once
#include "inventory/IssueSlipScreen.h"

namespace telvo::inventory {

// The recipient of each kind of issue slip.
std::unique_ptr<SlipRecipient> makeRecipient(SlipKind kind);

} // namespace telvo::inventory
