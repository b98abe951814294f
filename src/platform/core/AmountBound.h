#pragma once
// The amount bound (kLargestAmount, withinAmountBound, largestAmountText,
// amountBoundMessage, typedWithinAmountBound) lives with the one figure type.
#include "platform/core/Figure.h"
