#pragma once

namespace telvo::fees {

// Registers the fee collection screen and the collection reports by window name.
void registerCollectionScreens();

} // namespace telvo::fees
