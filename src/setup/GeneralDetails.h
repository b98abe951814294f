#pragma once
#include "platform/core/Session.h"
#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace telvo::setup {

// The single SETUP row: the organisation's general details, the twelve
// numbering flags and a logo. Every read and write works on the first row.

// The text columns in the order of the screen's boxes.
extern const char* const kGeneralTextColumns[12];

struct GeneralDetails {
    bool found = false; // false: the table has no row
    QStringList texts;  // twelve texts, "" for a column without a value
    NumberingFlags flags;
    QVariant photo, photoLength; // PHOTO1, PHOTO_LEN1
};

GeneralDetails readGeneralDetails(db::Db& db);

// Writes the texts (trimmed), the flags ("Y" or "N") and, when given, the
// logo into the first row. A missing row is written afresh (key 1), so the
// general details can always be saved. Throws DbError; nothing is written then.
void saveGeneralDetails(db::Db& db, const QStringList& texts, const NumberingFlags& flags,
                        const std::optional<QByteArray>& logo = std::nullopt);

} // namespace telvo::setup
