#include "hr/EmployeeSearch.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/BoundValue.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/FieldBehaviour.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::hr {

QList<EmployeeHit> findEmployees(db::Db& db, const QString& text, const EmployeeSearchOptions& options) {
    QString sql = QStringLiteral(
        "SELECT EMPLOYEE_MASTER.SNO, EMPLOYEE_MASTER.EMP_ID, EMPLOYEE_MASTER.NAME, "
        "EMPLOYEE_MASTER.FATHER_NAME, "
        "EMPLOYEE_MASTER.STATUS, DESIGNATION_MASTER.DESIG_NAME, EMPLOYEE_GROUP_MASTER.EMP_GROUP_NAME "
        "FROM EMPLOYEE_MASTER LEFT OUTER JOIN DESIGNATION_MASTER ON EMPLOYEE_MASTER.DESIG_ID = "
        "DESIGNATION_MASTER.DESIG_ID LEFT OUTER JOIN EMPLOYEE_GROUP_MASTER ON EMPLOYEE_MASTER.EMP_GROUP_ID = "
        "EMPLOYEE_GROUP_MASTER.EMP_GROUP_ID WHERE 1 = 1");
    QVariantMap binds;
    if (options.firmId) {
        sql += QStringLiteral(" AND EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        binds[QStringLiteral(":firm")] = *options.firmId;
    }
    if (options.activeOnly)
        sql += QStringLiteral(" AND EMPLOYEE_MASTER.STATUS = 'Yes'");
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        const auto& d = db.dialect();
        const QString like = QStringLiteral(":like");
        sql += QStringLiteral(" AND (%1 OR %2 OR %3 OR %4")
                   .arg(d.ciLike(QStringLiteral("EMPLOYEE_MASTER.NAME"), like),
                        d.ciLike(QStringLiteral("EMPLOYEE_MASTER.FATHER_NAME"), like),
                        d.ciLike(QStringLiteral("DESIGNATION_MASTER.DESIG_NAME"), like),
                        d.ciLike(QStringLiteral("EMPLOYEE_GROUP_MASTER.EMP_GROUP_NAME"), like));
        QString escaped = typed;
        escaped.replace(QLatin1Char('%'), QString()).replace(QLatin1Char('_'), QString());
        binds[like] = QLatin1Char('%') + db::likeText(escaped, db::Wildcards::Kept) + QLatin1Char('%');
        bool isNumber = false;
        const qint64 number = typed.toLongLong(&isNumber);
        if (isNumber) {
            sql += QStringLiteral(" OR EMPLOYEE_MASTER.EMP_ID = :number");
            binds[QStringLiteral(":number")] = db::bigint(number);
        }
        sql += QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY EMPLOYEE_MASTER.NAME NULLS FIRST, EMPLOYEE_MASTER.EMP_ID");
    db::SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<EmployeeHit> out;
    while (q.next()) {
        EmployeeHit h;
        h.sno = q.integer(QStringLiteral("SNO"));
        h.empId = q.integer(QStringLiteral("EMP_ID"));
        h.name = q.text(QStringLiteral("NAME"));
        h.fatherName = q.text(QStringLiteral("FATHER_NAME"));
        h.designation = q.text(QStringLiteral("DESIG_NAME"));
        h.department = q.text(QStringLiteral("EMP_GROUP_NAME"));
        h.active = q.text(QStringLiteral("STATUS")) == QLatin1String("Yes");
        out << h;
    }
    return out;
}

frmEmployeeSearch::frmEmployeeSearch(EmployeeSearchOptions options, QWidget* parent)
    : QDialog(parent), m_options(options) {
    setObjectName(QStringLiteral("frmEmployeeSearch"));
    setWindowTitle(QStringLiteral("Search Employee..."));
    auto* v = new QVBoxLayout(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    m_text->setMaxLength(44);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("vsEmployees"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Name"),
                                       QStringLiteral("Designation"), QStringLiteral("Department")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    v->addWidget(new QLabel(QStringLiteral("Name, designation, department or number :"), this));
    v->addWidget(m_text);
    v->addWidget(m_grid, 1);
    v->addWidget(buttons);
    ui::installFieldBehaviour(m_text);
    connect(m_text, &QLineEdit::textChanged, this, &frmEmployeeSearch::search);
    connect(m_text, &QLineEdit::returnPressed, this, &frmEmployeeSearch::ok);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &frmEmployeeSearch::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 420);
    search(QString());
}

void frmEmployeeSearch::search(const QString& text) {
    m_grid->setRowCount(0);
    QList<EmployeeHit> hits;
    try {
        hits = findEmployees(db::Db::main(), text, m_options);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        return;
    }
    m_grid->setRowCount(int(hits.size()));
    for (int r = 0; r < hits.size(); ++r) {
        const EmployeeHit& h = hits[r];
        auto* no = new QTableWidgetItem(QString::number(h.empId));
        no->setData(Qt::UserRole, db::bigint(h.sno));
        m_grid->setItem(r, 0, no);
        m_grid->setItem(r, 1, new QTableWidgetItem(h.name));
        m_grid->setItem(r, 2, new QTableWidgetItem(h.designation));
        m_grid->setItem(r, 3, new QTableWidgetItem(h.department));
    }
    if (!hits.isEmpty())
        m_grid->selectRow(0);
}

std::optional<qint64> frmEmployeeSearch::selected() const {
    const int r = m_grid->currentRow();
    if (r < 0 || !m_grid->item(r, 0))
        return std::nullopt;
    return m_grid->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void frmEmployeeSearch::ok() {
    m_chosen = selected();
    if (m_chosen)
        accept();
}

std::optional<qint64> frmEmployeeSearch::pick(QWidget* parent, EmployeeSearchOptions options) {
    frmEmployeeSearch dlg(options, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.chosen();
}

} // namespace telvo::hr
