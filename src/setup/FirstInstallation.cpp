#include "setup/FirstInstallation.h"

#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "platform/db/SchemaRunner.h"

#include <QFile>

namespace telvo::setup {

// Interim form: SQLite only, no window. The restoration window replaces it.
bool databaseMissing() {
    if (settings().backend() == QLatin1String("sqlite"))
        return !QFile::exists(settings().sqliteFile());
    return false;
}

bool restoreFirstInstallation(QWidget*) {
    try {
        db::Db d;
        d.open(db::settingsFromInstallation(QString()));
        db::SchemaRunner(d).migrate();
        return true;
    } catch (...) {
        QFile::remove(settings().sqliteFile());
        return false;
    }
}

} // namespace telvo::setup
