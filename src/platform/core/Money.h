#pragma once
// Money is the hundredths figure (Figure<2>, its units paise) with the money
// operations; it lives with the one figure type.
#include "platform/core/Figure.h"
