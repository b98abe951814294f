#pragma once
// The type-ahead pick list now lives in platform/ui, shared by every area.
#include "platform/ui/PickList.h"

namespace telvo::library {
using ui::PickList;
} // namespace telvo::library
