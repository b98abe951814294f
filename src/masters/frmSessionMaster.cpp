#include "masters/frmSessionMaster.h"

namespace telvo::masters {

namespace {

ui::MasterDefinition sessionDefinition() {
    ui::MasterDefinition d;
    d.windowName = QStringLiteral("frmSessionMaster");
    d.caption = QStringLiteral("Session Master...");
    d.table = QStringLiteral("SESSION_MASTER");
    d.keyColumn = QStringLiteral("SESSION_ID");
    d.listName = QStringLiteral("cboSession");
    d.listSql = QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID");
    d.listText = QStringLiteral("SESSION_NAME");
    d.listKey = QStringLiteral("SESSION_ID");
    d.listSorted = false; // in the order the sessions were first saved
    d.module = QStringLiteral("SESSION MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Session");

    ui::MasterField name;
    name.name = QStringLiteral("txtSessionName");
    name.label = QStringLiteral("Session Name :");
    name.column = QStringLiteral("SESSION_NAME");
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::ProperCase;
    name.maxLength = 100;
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter Session Name");
    name.title = QStringLiteral("Session Master");
    name.icon = MessageService::Icon::Warning;

    ui::MasterField year;
    year.kind = ui::MasterField::Kind::List;
    year.name = QStringLiteral("cboFyr");
    year.label = QStringLiteral("Financial Year :");
    year.column = QStringLiteral("SESSION_FYR");
    year.store = ui::Store::ListText;
    year.sql = QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS ORDER BY FIN_YEAR DESC");
    year.textColumn = QStringLiteral("FIN_YEAR");
    year.keyColumn = QStringLiteral("FIN_YR_ID");
    year.rule = ui::Rule::Chosen;
    year.message = QStringLiteral("Select Financial Year");
    year.icon = MessageService::Icon::None;

    d.fields << name << year;
    return d;
}

} // namespace

frmSessionMaster::frmSessionMaster(QWidget* parent) : MasterScreen(sessionDefinition(), parent) {
    load();
}

} // namespace telvo::masters
