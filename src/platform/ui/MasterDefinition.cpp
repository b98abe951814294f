/*
 * Derives message labels and the row writer's figure list from a master's definition, and builds
 * the starting definitions of two screen families. masterRows names its figures through
 * fieldLabelText. The family functions change only what differs from the struct's defaults, so the
 * caller still fills in the table, key column and fields.
 */
#include "platform/ui/MasterDefinition.h"

namespace telvo::ui {

QString fieldLabelText(const MasterField& f) {
    QString what = f.label;
    what.remove(QLatin1Char('&'));
    // The colon must be last to be found, so blanks go first, and the blank before it goes after:
    // "&Rate : " becomes "Rate :", then "Rate ", then "Rate".
    what = what.trimmed();
    if (what.endsWith(QLatin1Char(':')))
        what.chop(1);
    return what.trimmed();
}

db::MasterRows masterRows(const MasterDefinition& def) {
    db::MasterRows rows{def.table, def.keyColumn, {}};
    for (const MasterField& f : def.fields) {
        // A field without a column writes nothing, so it has no figure to bound.
        if (f.store != Store::Hundredths || f.column.isEmpty())
            continue;
        const QString label = fieldLabelText(f);
        // The flag is true for amounts only; percentages and marks pass false. A label of just ":"
        // also falls back to the column name.
        rows.figures.append(
            {f.column, label.isEmpty() ? f.column : label, f.holds == MasterField::Holds::Amount});
    }
    return rows;
}

MasterDefinition classFamilyDefinition() {
    MasterDefinition d;
    d.entryCaption = QStringLiteral("Edit Zone");
    d.toolbarCaption = QString();
    d.idleAddCaption = QStringLiteral("Add");
    d.idleCloseCaption = QStringLiteral("Close");
    d.saveFailure = FailureReport{FailureReport::Text::Fixed, QStringLiteral("Error in saving data"),
                                  QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    d.deleteFailure = FailureReport{FailureReport::Text::Description, QString(), QString(), false,
                                    MessageService::Icon::None};
    return d;
}

MasterDefinition actionsFamilyDefinition() {
    MasterDefinition d;
    d.buttonNames = QStringList{QStringLiteral("cmdadd"), QStringLiteral("cmdedit"),
                                QStringLiteral("cmddelete"), QStringLiteral("cmdclose")};
    d.entryCaption = QStringLiteral("Entry...");
    d.existingFrame = QStringLiteral("fraexisting");
    d.toolbarFrame = QStringLiteral("fratoolbar");
    d.toolbarCaption = QStringLiteral("Actions...");
    d.logErrors = true;
    d.saveFailure = FailureReport{FailureReport::Text::Description, QString(),
                                  QStringLiteral("Error Prompt="), true, MessageService::Icon::Critical};
    d.deleteFailure =
        FailureReport{FailureReport::Text::Fixed, QStringLiteral("Shared Information Must not be Deleted"),
                      QStringLiteral("SYS Error 1003"), false, MessageService::Icon::Critical};
    return d;
}

} // namespace telvo::ui
