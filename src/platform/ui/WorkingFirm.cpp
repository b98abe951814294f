/*
 * The session's firm values are refilled from the UNIVERSITY_MASTER row of the current firm, and
 * the single shared object then signals the change. Listeners connect to instance(); firmSaved()
 * calls reload() only for the firm in use.
 */
#include "platform/ui/WorkingFirm.h"

#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

namespace telvo::ui {

WorkingFirm& WorkingFirm::instance() {
    static WorkingFirm firm;
    return firm;
}

void WorkingFirm::reload() {
    SessionState& s = session();
    db::SqlQuery q(
        QStringLiteral("SELECT UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_PFX1, FIRM_NAME, FIRM_ADDRESS1, "
                       "FIRM_ADDRESS2, FIRM_PHONE1, FIRM_PHONE2 FROM UNIVERSITY_MASTER "
                       "WHERE UNIVERSITY_ID = :id"));
    // A failing query throws here, before any session value is touched and without a signal.
    q.bind(QStringLiteral("id"), s.currentFirmId).exec();
    if (q.next()) {
        s.currentFirmId = int(q.integer(QStringLiteral("UNIVERSITY_ID")));
        s.firmInitials = q.text(QStringLiteral("UNIVERSITY_INI"));
        s.firmPrefix1 = q.text(QStringLiteral("UNIVERSITY_PFX1"));
        s.firmName = q.text(QStringLiteral("FIRM_NAME"));
        s.firmAddress1 = q.text(QStringLiteral("FIRM_ADDRESS1"));
        s.firmAddress2 = q.text(QStringLiteral("FIRM_ADDRESS2"));
        s.firmPhone1 = q.text(QStringLiteral("FIRM_PHONE1"));
        s.firmPhone2 = q.text(QStringLiteral("FIRM_PHONE2"));
    } else {
        // The texts are emptied so that no other firm's name lingers; currentFirmId itself stays
        // as it was.
        s.firmInitials = s.firmPrefix1 = s.firmName = s.firmAddress1 = s.firmAddress2 = s.firmPhone1 =
            s.firmPhone2 = QString();
    }
    // reload() is static and has no object of its own, so the signal goes out from the shared
    // instance.
    emit instance().changed();
}

void WorkingFirm::firmSaved(qint64 firmId) {
    if (firmId != 0 && session().currentFirmId == firmId)
        reload();
}

} // namespace telvo::ui
