// The value of one column in a write: absent or given (the entry type of every companion).
#pragma once

#include "orm/value.h"

namespace venkora {
using orm::ColumnValue;
using orm::Value;
}  // namespace venkora
