#pragma once
#include "platform/db/Db.h"

#include <optional>

namespace telvo::hr {

// One attendance code as its code row stores it.
struct CodeSetting {
    QString code;
    QString hours; // the working hours of a day, as stored
    bool allowOt = false;
    QString description;
};

// The attendance codes of MUSTER_SETTING: a code is added with its code-list
// row and its code row together; codes are never deleted.
class MusterSettingsStore {
public:
    explicit MusterSettingsStore(db::Db& db);

    // The code row of `code` (exact text); nullopt when it has none.
    std::optional<CodeSetting> read(const QString& code);

    // Adds a new code: refuses (MusterRefused) an empty code, one holding "|",
    // "MUSTER", "DAYS_WIDTH" and a code that exists already, letter case
    // aside; also when another workstation adds it at the same moment. The
    // hours are stored as the number they begin with, in plain form.
    void addCode(const QString& code, const QString& hours, bool allowOt, const QString& description);

    // Changes the hours and the overtime permission of a loaded code; a code
    // that has only its code-list row gets its code row now.
    void updateCode(const QString& code, const QString& hours, bool allowOt);

    // The hours as they are stored: the leading number in plain form ("8.50" 8.5, "abc" 0);
    // a number too large for a figure is refused (MusterRefused), never cut.
    static QString storedHours(const QString& typed);

private:
    db::Db& m_db;
};

} // namespace telvo::hr
