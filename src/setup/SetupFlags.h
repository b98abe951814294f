#pragma once
#include "platform/core/Session.h"
#include "platform/db/Db.h"

namespace telvo::setup {

// The twelve numbering flags of the SETUP row, in the row's column order.
struct FlagColumn {
    const char* column;         // e.g. "ENQUIRY_FORM"
    bool NumberingFlags::*flag; // e.g. &NumberingFlags::enquiryFormPerFirm
};
extern const FlagColumn kFlagColumns[12];

// Reads the flags of the first SETUP row: a flag is set only when its column
// holds exactly "Y"; anything else, an empty value included, is "N". A
// missing row (or a missing table) gives every flag "N" instead of an error,
// so start-up goes on with one series over all firms. `found` (optional)
// tells whether a row was there.
NumberingFlags readNumberingFlags(db::Db& db, bool* found = nullptr);

// GetSetupFlags: reads the flags into session().numberingFlags. Start-up calls
// it after connecting, and the general details screen after each save.
// Returns false when the SETUP row was missing (the flags are then all "N").
bool loadNumberingFlags(db::Db& db = db::Db::main());

} // namespace telvo::setup
