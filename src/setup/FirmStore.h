#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo::setup {

// The firms of UNIVERSITY_MASTER as the firm master reads and writes them.

// An entry of a list: shown text and key.
struct KeyedText {
    QString text;
    qint64 key = 0;
};

// The texts of the firm master's fields, as typed.
struct FirmFields {
    QString universityCode;  // UNIVERSITY_INI
    QString universityName;  // UNIVERSITY_NAME
    QString address1;        // UNIVERSITY_ADDRESS (the board's address)
    QString prefix1;         // UNIVERSITY_PFX1
    QString prefix2;         // UNIVERSITY_PFX2 and UNIVERSITY_PFX3
    QString firmCode;        // FIRM_CODE
    QString firmName;        // FIRM_NAME and FIRM_OWNER
    QString heading;         // FIRM_ADDRESS2 (the fee heading)
    QString firmPhone;       // FIRM_PHONE1
    QString address2;        // FIRM_ADDRESS1 (the institution's address)
    qint64 bankLedgerId = 0; // GROUP_ID: the default bank ledger
};

// A stored firm as the screen shows it: a column without a value reads as one blank.
struct FirmRow {
    qint64 id = 0;
    FirmFields fields;
    std::optional<qint64> groupId; // GROUP_ID, when it has a value
    QVariant photo, photoLength;   // PHOTO1, PHOTO_LEN1
};

class FirmStore {
public:
    // The list of existing firms: the firm's name, " - " and its initials, in
    // the order of the firm names.
    static QList<KeyedText> listEntries(db::Db& db);
    // The bank ledgers (account group 1) in the order of their names.
    static QList<KeyedText> bankLedgers(db::Db& db);
    // The proposal for a new firm's initials: the greatest key plus 1, as text.
    static QString proposedCode(db::Db& db);
    static std::optional<FirmRow> read(db::Db& db, qint64 id);

    // The board name that a save refuses ("Invalid Name"): empty or "*" once
    // upper-cased and trimmed.
    static bool isInvalidName(const QString& universityName);

    // Adds a firm (key: the greatest plus 1, taken in the saving transaction)
    // and returns its key; or changes firm `id`. `logo`, when given, replaces
    // the stored logo. The fixed columns are written as every save writes them:
    // FIRM_REGISTRATION empty, FIRM_OWNER the firm's name, Status "YES".
    // Throws DbError; nothing is written then.
    static qint64 add(db::Db& db, const FirmFields& f, const std::optional<QByteArray>& logo = std::nullopt);
    static void update(db::Db& db, qint64 id, const FirmFields& f,
                       const std::optional<QByteArray>& logo = std::nullopt);

    // Deletes a firm. A firm that other records still carry is refused with
    // DbError (db::kEntryInUse) and stays.
    static void remove(db::Db& db, qint64 id);
};

} // namespace telvo::setup
