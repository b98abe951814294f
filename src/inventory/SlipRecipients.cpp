/*
 * Supplies the part of an issue slip's form that depends on who receives the items: a staff
 * member, someone named by hand, or a student. makeRecipient picks the class, and its build must
 * run first because it creates the widgets the other methods use. After that, show puts a stored
 * slip into the fields, check refuses a missing recipient and put copies the fields back into the
 * slip. Staff and students are held as a database key and found with a type-ahead search, while
 * the recipient named by hand is plain text.
 */
#include "inventory/SlipRecipients.h"
#include "inventory/StockDocuments.h"

#include "inventory/TypeAheadPick.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/StudentSearch.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace telvo::inventory {

namespace {

// The box is editable so that a name can be typed, and NoInsert keeps Enter from turning the typed
// text into a list entry, which would have no database key behind it.
QComboBox* nameCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cboName"));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(30);
    return c;
}
// A child of the screen placed by fixed coordinates, not by a layout, so the list can lie over the
// entry fields and is not confined to the group box holding them.
QListWidget* pickList(QWidget* screen) {
    auto* l = new QListWidget(screen);
    l->setObjectName(QStringLiteral("lstName"));
    l->setGeometry(420, 90, 420, 260);
    l->setStyleSheet(QStringLiteral("background: rgb(255,255,192)"));
    return l;
}
QPushButton* smallButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(28);
    // In a QDialog push buttons are auto-default, so without this Enter in a field could press the
    // button.
    b->setAutoDefault(false);
    return b;
}

// A member of the current firm's staff, picked by typing the beginning of the
// name. The list holds the firm's active staff; a slip whose employee is not
// in it shows its own employee all the same.
class StaffRecipient : public SlipRecipient {
public:
    // Returns the number of grid rows used, which tells the caller where the next free row is:
    // given row 2, it fills row 2 and returns 1, so row 3 is free.
    int build(IssueSlipScreen* screen, QGridLayout* g, int row) override {
        m_screen = screen;
        QWidget* f = g->parentWidget();
        m_name = nameCombo(f);
        auto* master = smallButton("cmdName", f);
        m_pick = pickList(screen);
        g->addWidget(new QLabel(QStringLiteral("Name :"), f), row, 0);
        g->addWidget(m_name, row, 1, 1, 4);
        g->addWidget(master, row, 5);
        m_ahead = new TypeAheadPick(m_name, m_pick, QString(), QStringLiteral("NAME"), QStringLiteral("SNO"),
                                    QStringLiteral("No such Employee..."), screen);
        // Built anew when a search asks for it, so it follows the session's firm scope at that
        // moment. It has no STATUS condition, unlike fill, so a typed name can also find staff
        // whom the filled list leaves out.
        m_ahead->sqlFor = [] {
            return QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE ") +
                   db::Dialect::ciLike(QStringLiteral("NAME"), QStringLiteral(":pattern")) +
                   (session().firmScopeMode == 1 ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()) +
                   QStringLiteral(" ORDER BY NAME NULLS FIRST, SNO");
        };
        // Must test the same condition as sqlFor: the :firm value is given exactly when the
        // statement contains :firm.
        m_ahead->bindsFor = [] {
            return session().firmScopeMode == 1
                       ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}}
                       : QVariantMap{};
        };
        m_ahead->onPicked = [this](qint64 sno) { pick(sno); };
        QObject::connect(master, &QPushButton::clicked, screen, [this] {
            // The employee master adds a missing person; the list is read again once back.
            m_marked = true;
            ui::ScreenRegistry::instance().open(QStringLiteral("frmEmployeeMaster"), m_screen->window());
        });
        return 1;
    }
    void fill() override {
        const bool scoped = session().firmScopeMode == 1;
        ui::fillCombo(m_name,
                      QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE UPPER(STATUS) = 'YES'") +
                          (scoped ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()) +
                          QStringLiteral(" ORDER BY NAME NULLS FIRST, SNO"),
                      scoped ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}}
                             : QVariantMap{},
                      QStringLiteral("NAME"), QStringLiteral("SNO"));
        // QComboBox selects the first row added to an empty list. Without this reset, check would
        // accept an employee nobody had chosen.
        m_name->setCurrentIndex(-1);
    }
    void clear() override {
        m_name->setCurrentIndex(-1);
        m_name->setEditText(QString());
        m_pick->hide();
    }
    bool check() override {
        if (ui::comboHasSelection(m_name))
            return true;
        messages().show(QStringLiteral("Select Employee... "), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        m_name->setFocus();
        return false;
    }
    void put(IssueSlip& s) const override { s.employeeSno = ui::comboKey(m_name); }
    // An employee missing from the filled list, say one whose STATUS is no longer 'YES', gives -1
    // from findData. putAlone then reads the name by key without a STATUS condition, so an old
    // slip still shows its employee.
    void show(const IssueSlip& s) override {
        if (m_name->findData(db::bigint(s.employeeSno)) >= 0)
            ui::selectComboItem(m_name, s.employeeSno);
        else
            putAlone(s.employeeSno);
    }
    bool pick(qint64 sno) override {
        if (!putAlone(sno))
            return false;
        m_pick->hide();
        // The result of findChild is used at once, so the screen must contain a QLineEdit with
        // this object name.
        m_screen->findChild<QLineEdit*>(QStringLiteral("txtTruckNo"))->setFocus();
        return true;
    }
    // Does its work once after the employee master was opened from here; other calls return at the
    // mark. The chosen key is read before fill, because fill drops the selection, and is then put
    // back through show.
    void activated() override {
        if (!m_marked)
            return;
        m_marked = false;
        const bool chosen = ui::comboHasSelection(m_name);
        const qint64 sno = ui::comboKey(m_name);
        fill();
        if (chosen)
            show([&] {
                // A slip carrying just the key is enough, since show reads nothing else from it.
                // This way an employee who has left the list is still found by key.
                IssueSlip s;
                s.employeeSno = sno;
                return s;
            }());
    }
    QWidget* firstField() const override { return m_name; }

private:
    // The employee alone in the list, chosen; false (nothing chosen) when he is gone.
    bool putAlone(qint64 sno) {
        QString name;
        try {
            name = db::SqlQuery::scalar(QStringLiteral("SELECT NAME FROM EMPLOYEE_MASTER WHERE SNO = :s"),
                                        {{QStringLiteral(":s"), db::bigint(sno)}})
                       .toString();
        } catch (const db::DbError&) {
        }
        // A failed read leaves the name empty as well, so a database error, a missing row and a
        // blank name all end the same way: fields cleared, false returned.
        if (name.isEmpty()) {
            clear();
            return false;
        }
        m_ahead->setOnly(sno, name);
        return true;
    }

    IssueSlipScreen* m_screen = nullptr;
    QComboBox* m_name = nullptr;
    QListWidget* m_pick = nullptr;
    TypeAheadPick* m_ahead = nullptr;
    // Set when the employee master is opened from the slip and reset by activated, so the list is
    // read again once per visit.
    bool m_marked = false;
};

// A person, institute or department named by hand.
class OtherRecipient : public SlipRecipient {
public:
    // Takes three grid rows and returns 3: given row 2, it fills rows 2 to 4.
    int build(IssueSlipScreen* screen, QGridLayout* g, int row) override {
        QWidget* f = g->parentWidget();
        // QLineEdit applies the maximum length to setText as well as to typing, so show cuts a
        // stored text that is longer than the limit.
        auto line = [f](const char* name, int max) {
            auto* e = new QLineEdit(f);
            e->setObjectName(QLatin1String(name));
            e->setMaxLength(max);
            return e;
        };
        m_name = line("txtName", 100);
        m_institute = line("txtInstitute", 100);
        m_department = line("txtDepartment", 100);
        m_designation = line("txtDesignation", 100);
        m_address = line("txtAddress", 255);
        g->addWidget(new QLabel(QStringLiteral("Name :"), f), row, 0);
        g->addWidget(m_name, row, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Institute :"), f), row, 4);
        g->addWidget(m_institute, row, 5, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Department :"), f), row + 1, 0);
        g->addWidget(m_department, row + 1, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Desig :"), f), row + 1, 4);
        g->addWidget(m_designation, row + 1, 5, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Address :"), f), row + 2, 0);
        g->addWidget(m_address, row + 2, 1, 1, 7);
        // Name and institute in capitals; department, designation and address keep their case.
        for (QLineEdit* e : {m_name, m_institute})
            QObject::connect(e, &QLineEdit::editingFinished, e,
                             [e] { e->setText(e->text().trimmed().toUpper()); });
        for (QLineEdit* e : {m_department, m_designation, m_address})
            QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed()); });
        // Leaving a blank name for another field of the slip is refused at
        // once; Edit, Delete and Close (Cancel) may still be used.
        ui::watchFocus(screen, m_name, [this, screen](QWidget* old, QWidget* now) {
            // These are the object names that the StockDocumentFrame constructor gives its
            // buttons. The comparison is case-sensitive, so the spelling must match exactly.
            static const QStringList free{QStringLiteral("cmdclose"), QStringLiteral("cmdedit"),
                                          QStringLiteral("cmddelete")};
            // Acts when the name box loses focus to another widget of the same window during
            // entry. A null `now` means the focus left the application, and the window test lets
            // check show its message box without the focus change to that box starting another
            // check.
            if (old != m_name || !now || now->window() != screen->window() ||
                screen->mode() == StockDocumentFrame::Mode::Browse || free.contains(now->objectName()))
                return;
            check();
        });
        return 3;
    }
    void clear() override {
        for (QLineEdit* e : {m_name, m_institute, m_department, m_designation, m_address})
            e->clear();
    }
    bool check() override {
        if (!m_name->text().trimmed().isEmpty())
            return true;
        messages().show(QStringLiteral("Name can't be Blank..."), QApplication::applicationName(),
                        MessageService::Icon::Critical);
        m_name->setFocus();
        return false;
    }
    // Takes the texts as they stand. Trimming and capitals come from the editingFinished handlers
    // set up in build, which run when a box loses focus or Enter is pressed.
    void put(IssueSlip& s) const override {
        s.issueTo = m_name->text();
        s.institute = m_institute->text();
        s.department = m_department->text();
        s.designation = m_designation->text();
        s.address = m_address->text();
    }
    void show(const IssueSlip& s) override {
        m_name->setText(s.issueTo.trimmed());
        m_institute->setText(s.institute.trimmed());
        m_department->setText(s.department.trimmed());
        m_designation->setText(s.designation.trimmed());
        m_address->setText(s.address.trimmed());
    }
    QWidget* firstField() const override { return m_name; }
    QString truckLabel() const override { return QStringLiteral("Phone :"); }

private:
    QLineEdit *m_name = nullptr, *m_institute = nullptr, *m_department = nullptr, *m_designation = nullptr,
              *m_address = nullptr;
};

// A current student's enrolment: found by the beginning of the name, narrowed
// by class and section, or through the shared student search. The pick is
// read by its own key, and the caption shows that enrolment's father and class.
class StudentRecipient : public SlipRecipient {
public:
    int build(IssueSlipScreen* screen, QGridLayout* g, int row) override {
        m_screen = screen;
        QWidget* f = g->parentWidget();
        auto combo = [f](const char* name) {
            auto* c = new QComboBox(f);
            c->setObjectName(QLatin1String(name));
            c->setMinimumContentsLength(14);
            return c;
        };
        m_course = combo("cboCourseSearch");
        m_section = combo("cboSemSearch");
        m_name = nameCombo(f);
        auto* search = smallButton("cmdName", f);
        search->setToolTip(QStringLiteral("Student Search"));
        m_pick = pickList(screen);
        auto* courseLabel = new QLabel(ui::classCaption(), f);
        courseLabel->setObjectName(QStringLiteral("lblCourse"));
        g->addWidget(courseLabel, row, 0);
        g->addWidget(m_course, row, 1, 1, 2);
        g->addWidget(new QLabel(ui::sectionCaption(), f), row, 3);
        g->addWidget(m_section, row, 4, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Name :"), f), row + 1, 0);
        g->addWidget(m_name, row + 1, 1, 1, 4);
        g->addWidget(search, row + 1, 5);
        m_ahead = new TypeAheadPick(m_name, m_pick, QString(), QStringLiteral("LISTDATA"),
                                    QStringLiteral("SEM_ID"), QStringLiteral("No such Student..."), screen);
        m_ahead->sqlFor = [this] { return searchSql(); };
        m_ahead->bindsFor = [this] { return searchBinds(); };
        // The focus is moved here and not inside pick, because show also goes through pick and
        // loading a stored slip should not send the cursor to the remark.
        m_ahead->onPicked = [this](qint64 semId) {
            pick(semId);
            m_screen->findChild<QLineEdit*>(QStringLiteral("txtRemark"))->setFocus();
        };
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so fill
        // can reset the class without running the section query.
        QObject::connect(m_course, &QComboBox::activated, screen, [this] { fillSections(); });
        QObject::connect(search, &QPushButton::clicked, screen, [this] {
            if (const auto found = students::frmStudentSearch::choose(m_screen))
                pick(found->semId);
        });
        return 2;
    }
    // Students are always limited to the current firm, whatever firmScopeMode says; that setting
    // matters for staff. The section list is emptied because its rows belong to one class and no
    // class is chosen now.
    void fill() override {
        const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
        ui::fillCombo(m_course,
                      QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = "
                                     ":firm ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
                      firm, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
        m_course->setCurrentIndex(-1);
        m_section->clear();
        ui::fillCombo(m_name,
                      QStringLiteral("SELECT sd.SEM_ID, %1 %2 AND %3 AND c.UNIVERSITY_ID = :firm ORDER BY "
                                     "m.STUDENT_NAME NULLS FIRST, sd.SEM_ID")
                          .arg(listData(), joins(true), current()),
                      firm, QStringLiteral("LISTDATA"), QStringLiteral("SEM_ID"));
        m_name->setCurrentIndex(-1);
    }
    // The class and section stay as chosen, so the next search is still narrowed by them. The
    // window title is restored because pick replaces it with the father's name and class.
    void clear() override {
        m_name->setCurrentIndex(-1);
        m_name->setEditText(QString());
        m_pick->hide();
        m_screen->setWindowTitle(m_screen->caption());
    }
    bool check() override {
        if (ui::comboHasSelection(m_name))
            return true;
        messages().show(QStringLiteral("Select Student... "), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        m_name->setFocus();
        return false;
    }
    void put(IssueSlip& s) const override { s.semId = ui::comboKey(m_name); }
    void show(const IssueSlip& s) override { pick(s.semId); }
    // Reads the enrolment by key with no test of status or firm, so a slip of a student who is no
    // longer current can still be shown. The left joins keep the row when a class or section is
    // missing. A missing row or a database error clears the recipient and returns false.
    bool pick(qint64 semId) override {
        try {
            db::SqlQuery q(
                QStringLiteral("SELECT m.STUDENT_NAME, m.F_NAME, c.COURSE_NAME, sm.SEMESTER_NAME FROM "
                               "STUDENT_SEM_DETAILS sd LEFT JOIN STUDENT_MASTER m ON m.STUDENT_ID = "
                               "sd.STUDENT_ID LEFT JOIN COURSE_MASTER c ON c.COURSE_ID = sd.COURSE_ID "
                               "LEFT JOIN SEMESTER_MASTER sm ON sm.SEMESTER_ID = sd.SEMESTER_ID WHERE "
                               "sd.SEM_ID = :k"));
            q.bind(QStringLiteral(":k"), db::bigint(semId)).exec();
            if (q.next()) {
                m_ahead->setOnly(semId, q.value(0).toString());
                m_pick->hide();
                m_screen->setWindowTitle(
                    QStringLiteral("Father's Name : %1, Class : %2, %3")
                        .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
                return true;
            }
        } catch (const db::DbError&) {
        }
        clear();
        return false;
    }
    QWidget* firstField() const override { return m_course; }

private:
    // In standard SQL, joining text with NULL gives NULL, so COALESCE keeps a missing father,
    // class or section from blanking the whole entry. Name A with no father, class X and section Y
    // gives "A, , X, Y".
    static QString listData() {
        return QStringLiteral(
            "m.STUDENT_NAME || ', ' || COALESCE(m.F_NAME, '') || ', ' || "
            "COALESCE(c.COURSE_NAME, '') || ', ' || COALESCE(sm.SEMESTER_NAME, '') AS LISTDATA");
    }
    // The enrolment with its student, section and class; `ownSection` keeps to
    // the enrolment in the student's current section.
    static QString joins(bool ownSection) {
        // Ends in WHERE 1 = 1 so that callers can append each further condition with AND. The join
        // on sm.COURSE_ID leaves out an enrolment whose section belongs to a different class.
        return QStringLiteral(
                   "FROM STUDENT_SEM_DETAILS sd INNER JOIN STUDENT_MASTER m ON m.STUDENT_ID = "
                   "sd.STUDENT_ID%1 INNER JOIN SEMESTER_MASTER sm ON sm.SEMESTER_ID = sd.SEMESTER_ID "
                   "INNER JOIN COURSE_MASTER c ON c.COURSE_ID = sd.COURSE_ID AND sm.COURSE_ID = "
                   "c.COURSE_ID WHERE 1 = 1")
            .arg(ownSection ? QStringLiteral(" AND m.SEMESTER_ID = sd.SEMESTER_ID") : QString());
    }
    static QString current() {
        return students::statusNotIn(QStringLiteral("sd.STUDENT_STATUS"), students::notCurrentStatuses());
    }

    // A chosen section outranks a chosen class, since it already implies one. With a section
    // chosen, joins(false) drops the tie to the student's current section, so an enrolment in that
    // section is found even if the student has since moved to another. Otherwise only the
    // enrolment in the current section matches.
    QString searchSql() const {
        const bool course = ui::comboHasSelection(m_course), section = ui::comboHasSelection(m_section);
        QString sql =
            QStringLiteral("SELECT sd.SEM_ID, %1 %2 AND %4 AND %3 AND c.UNIVERSITY_ID = :firm")
                .arg(listData(), joins(!section), current(),
                     db::Dialect::ciLike(QStringLiteral("m.STUDENT_NAME"), QStringLiteral(":pattern")));
        if (section)
            sql += QStringLiteral(" AND sd.SEMESTER_ID = :section");
        else if (course)
            sql += QStringLiteral(" AND sd.COURSE_ID = :course");
        return sql + QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, sd.SEM_ID");
    }
    // Follows the same section-before-class order as searchSql, so that each value given here has
    // its placeholder in the statement. Change the two together.
    QVariantMap searchBinds() const {
        QVariantMap b{{QStringLiteral(":firm"), session().currentFirmId}};
        if (ui::comboHasSelection(m_section))
            b[QStringLiteral(":section")] = db::bigint(ui::comboKey(m_section));
        else if (ui::comboHasSelection(m_course))
            b[QStringLiteral(":course")] = db::bigint(ui::comboKey(m_course));
        return b;
    }
    void fillSections() {
        ui::fillCombo(
            m_section,
            QStringLiteral("SELECT sm.SEMESTER_ID, c.COURSE_NAME || '-' || sm.SEMESTER_NAME AS C_S FROM "
                           "SEMESTER_MASTER sm INNER JOIN COURSE_MASTER c ON c.COURSE_ID = sm.COURSE_ID "
                           "WHERE sm.COURSE_ID = :c ORDER BY c.COURSE_NAME NULLS FIRST, sm.SEMESTER_NAME "
                           "NULLS FIRST, sm.SEMESTER_ID"),
            {{QStringLiteral(":c"), db::bigint(ui::comboKey(m_course))}}, QStringLiteral("C_S"),
            QStringLiteral("SEMESTER_ID"));
        // Leaves no section chosen, so a search right after choosing a class covers the whole
        // class.
        m_section->setCurrentIndex(-1);
    }

    IssueSlipScreen* m_screen = nullptr;
    QComboBox *m_course = nullptr, *m_section = nullptr, *m_name = nullptr;
    QListWidget* m_pick = nullptr;
    TypeAheadPick* m_ahead = nullptr;
};

} // namespace

// The handlers connected in build capture the recipient's address, so the caller must keep the
// returned object alive for as long as the screen's widgets can signal.
std::unique_ptr<SlipRecipient> makeRecipient(SlipKind kind) {
    switch (kind) {
    case SlipKind::Staff:
        return std::make_unique<StaffRecipient>();
    case SlipKind::Others:
        return std::make_unique<OtherRecipient>();
    case SlipKind::Student:
        return std::make_unique<StudentRecipient>();
    }
    // Reached only by a value outside the three kinds, such as one cast from an integer.
    return nullptr;
}

} // namespace telvo::inventory
