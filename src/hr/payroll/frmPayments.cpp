/*
 * Enters one employee's advance and other payment for a date, each with its instalments, and
 * stores them through PaymentsStore. The form moves between a view state, where both frames are
 * disabled, and an edit state, where Save works and the close button reads Cancel. Picking an
 * employee, or changing the date while editing, loads his details and any entry for that date into
 * the boxes. save() checks rights, choice and figures in turn before it reads the boxes into an
 * AdvanceEntry, and goes back to the view state only when the store has taken it.
 */
#include "hr/payroll/frmPayments.h"

#include "hr/muster/MusterFigures.h"
#include "hr/payroll/PaymentsStore.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

namespace telvo::hr {

namespace {
// Name under which save() asks for the user's rights, so it must match the name the rights are
// kept under.
const QString kModule = QStringLiteral("EMPLOYEE LOAN/ADVANCES");

// An instalments box holds a figure in millionths; one too large for them is
// refused where it is typed, never read.
QString instalmentsRefusal(const QString& text) {
    // Used both when a box is left and again in save(), so the two places cannot disagree about
    // what is too large.
    return millionthsTooLargeRefusal(text, QStringLiteral("Installments"), 6);
}
} // namespace

frmPayments::frmPayments(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPayments"));
    setWindowTitle(QStringLiteral("Payments..."));
    setAttribute(Qt::WA_DeleteOnClose);

    m_monthFrame = new QGroupBox(QStringLiteral("Month..."), this);
    m_monthFrame->setObjectName(QStringLiteral("FraMonth"));
    auto* mg = new QGridLayout(m_monthFrame);
    m_employee = new QComboBox(m_monthFrame);
    m_employee->setObjectName(QStringLiteral("cboEmployee"));
    m_namewise = new QCheckBox(QStringLiteral("Namewise"), m_monthFrame);
    m_namewise->setObjectName(QStringLiteral("chkName"));
    m_date = new ui::DateEdit(QDate::currentDate(), m_monthFrame);
    m_date->setObjectName(QStringLiteral("DTPMonth"));
    mg->addWidget(m_employee, 0, 0, 1, 2);
    mg->addWidget(m_namewise, 0, 2);
    mg->addWidget(new QLabel(QStringLiteral("Select Month of Payment :"), m_monthFrame), 1, 0);
    mg->addWidget(m_date, 1, 1);

    m_entryFrame = new QGroupBox(QStringLiteral("Entry..."), this);
    m_entryFrame->setObjectName(QStringLiteral("fraEntry"));
    auto* eg = new QGridLayout(m_entryFrame);
    // Makes a box of the entry frame; width is the most characters it takes, not its size on
    // screen.
    auto field = [this](const char* name, int width) {
        auto* e = new QLineEdit(m_entryFrame);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(width);
        return e;
    };
    m_name = field("txtName", 100);
    m_designation = field("txtDesignation", 100);
    m_basic = field("txtBasic", 20);
    m_group = field("txtGroup", 100);
    // These four only show the chosen employee. Each is disabled itself, and Qt keeps such a child
    // disabled when its frame is enabled, so edit() does not open them.
    for (QLineEdit* shown : {m_name, m_designation, m_basic, m_group}) {
        shown->setEnabled(false);
        QFont f = shown->font();
        f.setPointSize(12);
        shown->setFont(f);
        shown->setStyleSheet(QStringLiteral("background-color: rgb(210,210,155);"));
    }
    // The amounts hold a text well past the bound, refused as typed, never cut.
    m_advance = field("txtHbaAdv", 32);
    m_advanceInst = field("txtHBAInst", 15);
    m_other = field("txtOtherAdv", 32);
    m_otherInst = field("txtOtherInst", 15);
    m_remark = field("txtRemark", 255);
    // Amounts take digits and a point only.
    const QRegularExpression amount(QStringLiteral("[0-9:]*\\.?[0-9]*"));
    // Each box gets a validator of its own, with the box as parent, so it is freed along with it.
    m_advance->setValidator(new QRegularExpressionValidator(amount, m_advance));
    m_other->setValidator(new QRegularExpressionValidator(amount, m_other));
    for (QLineEdit* a : {m_advance, m_other}) {
        // At most the program's bound; an amount past it is refused on
        // leaving and kept as typed, never shown cut.
        ui::installAmountBox(a);
        // Once the box is left, its text is rewritten in the form Money gives it. An empty result
        // means there is no form to show, and the typed text stands.
        ui::showFormOnceLeft(a, [](const QString& text) -> std::optional<QString> {
            if (!typedWithinAmountBound(text))
                return std::nullopt;
            return Money::leading(text).toString();
        });
    }
    for (QLineEdit* inst : {m_advanceInst, m_otherInst})
        ui::refuseTypedText(inst, instalmentsRefusal);
    // Next free row of the layout: the four employee lines take rows 0 to 3, the column headings
    // row 4, the two payments rows 5 and 6, and the remark row 7.
    int row = 0;
    auto line = [&](const QString& label, QWidget* w) {
        eg->addWidget(new QLabel(label, m_entryFrame), row, 0);
        // The label above uses the same row; the counter moves on only after the box is placed,
        // and the box spans both figure columns.
        eg->addWidget(w, row++, 1, 1, 2);
    };
    line(QStringLiteral("Name :"), m_name);
    line(QStringLiteral("Designation :"), m_designation);
    line(QStringLiteral("Basic Pay :"), m_basic);
    line(QStringLiteral("Group :"), m_group);
    eg->addWidget(new QLabel(QStringLiteral("Advance"), m_entryFrame), row, 1);
    eg->addWidget(new QLabel(QStringLiteral("Installments"), m_entryFrame), row++, 2);
    eg->addWidget(new QLabel(QStringLiteral("Advance :"), m_entryFrame), row, 0);
    eg->addWidget(m_advance, row, 1);
    eg->addWidget(m_advanceInst, row++, 2);
    eg->addWidget(new QLabel(QStringLiteral("Others :"), m_entryFrame), row, 0);
    eg->addWidget(m_other, row, 1);
    eg->addWidget(m_otherInst, row++, 2);
    line(QStringLiteral("Remarks :"), m_remark);

    auto* bar = new QGroupBox(this);
    bar->setObjectName(QStringLiteral("fratoolbar"));
    auto* bl = new QHBoxLayout(bar);
    m_edit = new QPushButton(QStringLiteral("&Edit"), bar);
    m_edit->setObjectName(QStringLiteral("cmdedit"));
    m_save = new QPushButton(QStringLiteral("&Save"), bar);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_close = new QPushButton(QStringLiteral("&Close"), bar);
    m_close->setObjectName(QStringLiteral("cmdclose"));
    // The buttons' black-letter face stands as a bold serif: Noto Serif Bold,
    // installed with the Devanagari fonts, at 15 points.
    QFont face(QStringLiteral("Noto Serif"), 15, QFont::Bold);
    // If the named font is not installed, Qt is asked to fall back on another serif face.
    face.setStyleHint(QFont::Serif);
    for (QPushButton* b : {m_edit, m_save, m_close})
        b->setFont(face);
    bl->addWidget(m_edit);
    bl->addWidget(m_save);
    bl->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_monthFrame);
    layout->addWidget(m_entryFrame);
    layout->addWidget(bar);

    connect(m_edit, &QPushButton::clicked, this, [this] { edit(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeOrCancel(); });
    connect(m_employee, qOverload<int>(&QComboBox::activated), this, [this] { employeePicked(); });
    connect(m_namewise, &QCheckBox::toggled, this, [this] { namewiseChanged(); });
    // A date changed after the pick shows that date's entry.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        // Without a choice there is nobody to look up, and in the view state a date set by code
        // must not reload the boxes.
        if (ui::comboHasSelection(m_employee) && m_entryFrame->isEnabled())
            employeePicked();
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { closeOrCancel(); });

    // In mode 1 the list is limited to the session's firm. The condition in the SQL and the bound
    // value are both added or both left out, so the placeholder and its value stay paired.
    const bool firmOnly = session().firmScopeMode == 1;
    ui::fillCombo(
        m_employee,
        QStringLiteral("SELECT SNO, NAME || ' ' || CAST(EMP_ID AS TEXT) AS LABEL FROM EMPLOYEE_MASTER WHERE "
                       "UPPER(STATUS) = 'YES'") +
            (firmOnly ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()) +
            QStringLiteral(" ORDER BY EMP_ID"),
        firmOnly ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{},
        QStringLiteral("LABEL"), QStringLiteral("SNO"));
    // No employee is chosen at the start, so save() refuses until the user picks one.
    m_employee->setCurrentIndex(-1);
    // The employee, the two amounts and the remark show the focus colour; Enter
    // stays where it is on this screen.
    for (QWidget* w : std::initializer_list<QWidget*>{m_employee, m_advance, m_other, m_remark})
        ui::installFocusColour(w);
    ui::requireChoiceOnLeave(m_employee);
    // Comes last because it sets the state of buttons and frames that must all exist by then.
    viewState();
}

// Disabling a frame disables everything in it, so two calls lock the whole form. The boxes keep
// their text.
void frmPayments::viewState() {
    m_close->setText(QStringLiteral("&Close"));
    m_save->setEnabled(false);
    m_edit->setEnabled(true);
    m_close->setEnabled(true);
    m_monthFrame->setEnabled(false);
    m_entryFrame->setEnabled(false);
}

void frmPayments::edit() {
    // The caption also records the state: closeOrCancel compares it, so a change of wording here
    // or in viewState has to be made there too.
    m_close->setText(QStringLiteral("&Cancel"));
    m_save->setEnabled(true);
    m_edit->setEnabled(false);
    m_monthFrame->setEnabled(true);
    m_entryFrame->setEnabled(true);
    // Must follow the enabling of the month frame, as a disabled widget cannot take the focus.
    m_date->setFocus();
}

// Empties just the boxes that are typed into; the employee's name, designation, pay and group
// stay.
void frmPayments::clearEntry() {
    for (QLineEdit* e : {m_advance, m_advanceInst, m_other, m_otherInst, m_remark})
        e->clear();
}

// Rebuilds the list with the label turned round: ticked gives name then number, sorted by name,
// and unticked gives number then name, sorted by SNO. The key behind each line is SNO either way.
void frmPayments::namewiseChanged() {
    const bool byName = m_namewise->isChecked();
    const bool firmOnly = session().firmScopeMode == 1;
    ui::fillCombo(m_employee,
                  QStringLiteral("SELECT SNO, %1 AS LABEL FROM EMPLOYEE_MASTER%2 ORDER BY %3")
                      .arg(byName ? QStringLiteral("NAME || ' ' || CAST(EMP_ID AS TEXT)")
                                  : QStringLiteral("CAST(EMP_ID AS TEXT) || ' ' || NAME"),
                           firmOnly ? QStringLiteral(" WHERE UNIVERSITY_ID = :firm") : QString(),
                           byName ? QStringLiteral("NAME, SNO") : QStringLiteral("SNO")),
                  firmOnly ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{},
                  QStringLiteral("LABEL"), QStringLiteral("SNO"));
    // The refill drops the earlier choice, so an employee has to be picked again before saving.
    m_employee->setCurrentIndex(-1);
}

void frmPayments::employeePicked() {
    const qint64 sno = ui::comboKey(m_employee);
    if (sno <= 0)
        return;
    try {
        // The column called group is a reserved word in SQL, so the dialect quotes it. The left
        // join keeps an employee who has no designation; that box is then empty.
        db::SqlQuery q(
            QStringLiteral("SELECT E.NAME, E.%1 AS GRP, D.DESIG_NAME FROM EMPLOYEE_MASTER E LEFT JOIN "
                           "DESIGNATION_MASTER D ON D.DESIG_ID = E.DESIG_ID WHERE E.SNO = :s")
                .arg(db::Db::main().dialect().quoteName(QStringLiteral("group"))));
        q.bind(QStringLiteral(":s"), sno).exec();
        if (q.next()) {
            m_name->setText(q.value(0).toString());
            m_group->setText(q.value(1).toString());
            m_designation->setText(q.value(2).toString());
        }
        // Sorting by MONTHLY_ID downwards puts the highest id first, so the basic pay shown is
        // that of the latest id, not a sum or an average.
        const QVariant basic = db::SqlQuery::scalar(
            QStringLiteral("SELECT BASIC_PAY FROM MONTHLY_DETAIL WHERE SNO = :s ORDER BY MONTHLY_ID DESC"),
            {{QStringLiteral(":s"), db::bigint(sno)}});
        m_basic->setText(basic.isNull() ? QString() : Money::fromVariant(basic).toString());
        const auto entry = PaymentsStore(db::Db::main()).find(sno, m_date->date());
        // With no entry for this employee and date the boxes are emptied; otherwise the figures of
        // the one shown before would remain and could be saved for him.
        if (!entry) {
            clearEntry();
            return;
        }
        m_advance->setText(entry->advance.toString());
        m_advanceInst->setText(entry->advanceInstalments.toString());
        m_other->setText(entry->others.toString());
        m_otherInst->setText(entry->otherInstalments.toString());
        // A null remark is shown as one space and an empty one as empty text. save() takes the box
        // as it stands, so the space would be stored as typed.
        m_remark->setText(entry->remarkNull ? QStringLiteral(" ") : entry->remark);
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString::number(e.number()), MessageService::Icon::Critical);
    }
}

bool frmPayments::save() {
    // The same button adds a new entry and changes an old one, so both rights are needed.
    if (!rights::allowed(kModule, rights::Add) || !rights::allowed(kModule, rights::Edit))
        return false;
    if (!ui::comboHasSelection(m_employee) || ui::comboText(m_employee).trimmed().isEmpty()) {
        ui::showChoiceIsMust();
        m_employee->setFocus();
        return false;
    }
    // The limits are checked here as well as on leaving a box, and before the texts are read
    // below, so a figure too large never reaches the parsing.
    if (!ui::amountBoxesWithinBound({m_advance, m_other}))
        return false;
    for (QLineEdit* inst : {m_advanceInst, m_otherInst})
        if (!ui::typedTextTaken(inst, instalmentsRefusal))
            return false;
    // Employee and date are the same pair that employeePicked looks an entry up by.
    AdvanceEntry e;
    e.sno = ui::comboKey(m_employee);
    e.date = m_date->date();
    e.advance = Money::leading(m_advance->text());
    e.others = Money::leading(m_other->text());
    // Instalments may have a fraction and are read to six places: "2.5" becomes 2,500,000
    // millionths.
    e.advanceInstalments = leadingMillionths(m_advanceInst->text(), 6);
    e.otherInstalments = leadingMillionths(m_otherInst->text(), 6);
    e.remark = m_remark->text();
    try {
        PaymentsStore(db::Db::main()).save(e);
    } catch (const AdvanceRefused& r) {
        // After a refusal the form stays in the edit state with the typed text, ready for
        // correction.
        messages().show(r.message(), windowTitle(), MessageService::Icon::Warning);
        return false;
    } catch (const db::DbError& err) {
        messages().show(err.description(), QString::number(err.number()), MessageService::Icon::Critical);
        return false;
    }
    // Reached only when the store raised nothing; this locks the form again and leaves the saved
    // figures visible.
    viewState();
    return true;
}

// Serves both the button and the Escape key: while editing, the first press only leaves the edit
// state, and a second one closes the form.
void frmPayments::closeOrCancel() {
    if (m_close->text() == QLatin1String("&Close"))
        close();
    else
        viewState();
}

} // namespace telvo::hr
