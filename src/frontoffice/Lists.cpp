/*
 * Loads the session and class combo boxes by handing fixed SQL to ui::fillCombo, along with the
 * column to show and the key column. Both functions turn its result into a yes or no, so a caller
 * can tell the user that a master list is empty.
 */
#include "frontoffice/Lists.h"

#include "platform/core/Session.h"
#include "platform/ui/Combo.h"

#include <QComboBox>

namespace telvo::frontoffice {

bool fillSessions(QComboBox* combo) {
    return ui::fillCombo(combo,
                         QStringLiteral("SELECT SESSION_NAME, SESSION_ID FROM SESSION_MASTER ORDER BY "
                                        "SESSION_NAME NULLS FIRST, SESSION_ID"),
                         {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID")) > 0;
}

bool fillCourses(QComboBox* combo) {
    QString sql = QStringLiteral(
        "SELECT UNIVERSITY_MASTER.UNIVERSITY_INI || ' - ' || COURSE_MASTER.COURSE_NAME AS U_C, "
        "COURSE_MASTER.COURSE_ID FROM COURSE_MASTER INNER JOIN UNIVERSITY_MASTER "
        "ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID");
    QVariantMap b;
    // The :firm bind is added together with the clause that names it; in any mode but 1 the query
    // runs with no binds over every firm.
    if (session().firmScopeMode == 1) {
        sql += QStringLiteral(" WHERE UNIVERSITY_MASTER.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    // COURSE_ID comes last so that classes with the same text keep a fixed order.
    sql += QStringLiteral(" ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME "
                          "NULLS FIRST, COURSE_MASTER.COURSE_ID");
    return ui::fillCombo(combo, sql, b, QStringLiteral("U_C"), QStringLiteral("COURSE_ID")) > 0;
}

} // namespace telvo::frontoffice
