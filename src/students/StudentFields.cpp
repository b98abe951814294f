/*
 * Moves the shared data of a student entry screen between its controls and an AdmissionForm,
 * finding the controls by name in the maps of StudentFields. Reading and showing mirror each
 * other: lists that stand for a key go through the caller's ChosenKey, while lists that stand for
 * a word are handled as text. A stored word its list lacks gets a marked entry of its own, so
 * reading the screen again finds that word chosen. Ages, column limits and tab order work on the
 * same control names, so a renamed control must be changed in each place that names it.
 */
#include "students/StudentFields.h"

#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "students/FieldRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QWidget>

namespace telvo::students {

namespace {
// Marks the entries a list holds only to show a stored text.
constexpr int kShownTextRole = Qt::UserRole + 1;
} // namespace

// Checks nothing; members of `f` that are not assigned here keep what the caller put there.
void readCommonFields(const StudentFields& s, AdmissionForm& f, const ChosenKey& key) {
    auto list = [&](const char* n) { return key(s.combos.value(QLatin1String(n))); };
    // QMap::value gives a null pointer for a name the map lacks, and it is dereferenced here, so
    // the screen must have made each named line, text box and date before this runs.
    auto txt = [&](const char* n) { return s.lines.value(QLatin1String(n))->text(); };
    auto combo = [&](const char* n) { return ui::comboText(s.combos.value(QLatin1String(n))); };
    auto plain = [&](const char* n) { return s.texts.value(QLatin1String(n))->toPlainText(); };
    auto date = [&](const char* n) { return s.dates.value(QLatin1String(n))->dateOrNull(); };
    f.courseId = list("cboCourse");
    f.semesterId = list("cboSemester");
    f.sessionId = list("cboSession");
    f.stateId = list("cboState");
    f.cityId = list("cboCity");
    f.nationalityId = list("cboNationality");
    f.languageId = list("cboTongue");
    // cboCaste goes with castId and cboCategory with religionId. showCommonFields uses the same
    // pairs; changing one side alone would move a key into another field when a shown record is
    // read back.
    f.castId = list("cboCaste");
    f.religionId = list("cboCategory");
    f.formNo = txt("txtFormNo");
    f.studentName = txt("txtStudentName");
    f.studentNameHindi = txt("txtStudentNameHindi");
    f.fatherName = txt("txtFatherName");
    f.motherName = txt("txtMotherName");
    // Sex is taken as the list's text, not as a key, so rewording an entry changes what new
    // records hold.
    f.sex = combo("cboSex");
    f.income = txt("txtMonthlyIncome");
    f.occupation = txt("txtOccupation");
    f.permanentAddress = plain("txtAddress1");
    f.localAddress = plain("txtAddress2");
    f.phone1 = txt("txtphone");
    f.phone2 = txt("txtPhone2");
    f.mail = txt("txtMailID");
    f.localGuardian = txt("txtLocalGuardian");
    f.lgAddress = plain("txtLGAddress");
    f.lgPhone = txt("txtLGPhone");
    f.admissionType = combo("cboAdmissionType");
    f.boardRegNo = txt("txtEnrollmentNo");
    f.tcNumber = txt("txtTCNumber");
    f.bloodGroup = combo("cboBloodGroup");
    f.studentStatus = combo("cboStatus");
    f.married = combo("cboMerried");
    f.remark = txt("txtRemark");
    f.admissionDate = date("dtpAdmissionDate");
    f.sessionDate = date("dtpSession");
    f.birthDate = date("dtpBirthDate");
    f.tcDate = date("dtpTC");
}

void showCommonFields(const StudentFields& s, const AdmissionForm& f, const ChosenKey& key) {
    auto byKey = [&](const char* n, const std::optional<qint64>& k) {
        QComboBox* c = s.combos.value(QLatin1String(n));
        if (k)
            ui::selectComboItem(c, *k);
        // The list may lack the key and stay on its earlier entry, so the choice is read back and
        // compared. Example: key 7 is wanted, the list still stands on 4, and the index goes to
        // -1.
        if (!k || key(c) != k) {
            // Holds the list's signals while it is cleared, so slots tied to its change do not run
            // for the -1.
            QSignalBlocker block(c);
            c->setCurrentIndex(-1);
        }
    };
    auto set = [&](const char* n, const QString& t) { s.lines.value(QLatin1String(n))->setText(t); };
    auto setPlain = [&](const char* n, const QString& t) {
        s.texts.value(QLatin1String(n))->setPlainText(t);
    };
    auto setDate = [&](const char* n, const QDate& d) {
        ui::DateEdit* e = s.dates.value(QLatin1String(n));
        if (d.isValid())
            e->setDate(d);
        else
            e->clearDate(); // a box that must hold a date keeps the one it has
    };
    auto setText = [&](const char* n, const QString& t) {
        showTextInList(s.combos.value(QLatin1String(n)), t);
    };
    // The class goes before the section because choosing a class fills the section list; the other
    // way round the section's key would be looked for among the entries of the class shown before.
    byKey("cboCourse", f.courseId);
    byKey("cboSession", f.sessionId);
    byKey("cboSemester", f.semesterId);
    set("txtFormNo", f.formNo);
    setDate("dtpAdmissionDate", f.admissionDate);
    // The session date is handed over even when it is null, without the valid-or-clear choice of
    // setDate.
    s.dates.value(QStringLiteral("dtpSession"))->showStoredDate(f.sessionDate);
    set("txtStudentName", f.studentName);
    set("txtStudentNameHindi", f.studentNameHindi);
    set("txtFatherName", f.fatherName);
    set("txtMotherName", f.motherName);
    setText("cboSex", f.sex);
    setDate("dtpBirthDate", f.birthDate);
    set("txtMonthlyIncome", f.income);
    set("txtOccupation", f.occupation);
    setPlain("txtAddress1", f.permanentAddress);
    setPlain("txtAddress2", f.localAddress);
    set("txtphone", f.phone1);
    set("txtPhone2", f.phone2);
    set("txtMailID", f.mail);
    byKey("cboState", f.stateId);
    byKey("cboCity", f.cityId);
    byKey("cboNationality", f.nationalityId);
    byKey("cboTongue", f.languageId);
    byKey("cboCaste", f.castId);
    byKey("cboCategory", f.religionId);
    set("txtLocalGuardian", f.localGuardian);
    setPlain("txtLGAddress", f.lgAddress);
    set("txtLGPhone", f.lgPhone);
    set("txtEnrollmentNo", f.boardRegNo);
    setDate("dtpTC", f.tcDate);
    set("txtTCNumber", f.tcNumber);
    setText("cboBloodGroup", f.bloodGroup);
    setText("cboMerried", f.married);
    set("txtRemark", f.remark);
}

void showAgeBeside(const StudentFields& s, const QDate& today) {
    const QDate birth = s.dates.value(QStringLiteral("dtpBirthDate"))->dateOrNull();
    QLineEdit* years = s.lines.value(QStringLiteral("txtYr"));
    QLineEdit* months = s.lines.value(QStringLiteral("txtMonth"));
    // Without a birth date both boxes are emptied, so the age of a student shown earlier does not
    // stay.
    if (!birth.isValid()) {
        years->clear();
        months->clear();
        return;
    }
    const Age a = ageOn(birth, today);
    years->setText(QString::number(a.years));
    months->setText(QString::number(a.months));
}

// Pairs each control with its column, and the names do not always match: txtLGPhone is limited by
// PHONE3. A new shared line needs its own pair here to be limited by this call.
void limitCommonFields(QWidget* screen) {
    ui::limitFieldsToColumns(screen, QStringLiteral("STUDENT_MASTER"),
                             {{"txtStudentName", "STUDENT_NAME"},
                              {"txtStudentNameHindi", "STUDENT_NAME_HINDI"},
                              {"txtFatherName", "F_NAME"},
                              {"txtMotherName", "M_NAME"},
                              {"txtOccupation", "FATHER_OCCUPATION"},
                              {"txtphone", "PHONE1"},
                              {"txtPhone2", "PHONE2"},
                              {"txtMailID", "MAIL_ID1"},
                              {"txtLocalGuardian", "L_G_NAME"},
                              {"txtLGPhone", "PHONE3"}});
}

void setTabOrderByNames(QWidget* screen, std::initializer_list<const char*> names) {
    QWidget* prev = nullptr;
    for (const char* n : names) {
        auto* w = screen->findChild<QWidget*>(QLatin1String(n));
        if (prev && w)
            QWidget::setTabOrder(prev, w);
        // Moves on only to controls that were found: for A, B and C with B missing, A is linked
        // straight to C.
        if (w)
            prev = w;
    }
}

void showTextInList(QComboBox* c, const QString& text) {
    // The match is exact and minds case, so a stored "male" does not choose "Male" but gets an
    // entry of its own. Showing the same text twice finds the entry added the first time and adds
    // no second one.
    const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        c->setCurrentIndex(i);
        return;
    }
    c->addItem(text);
    c->setItemData(c->count() - 1, true, kShownTextRole);
    c->setCurrentIndex(c->count() - 1);
}

void removeShownTexts(QComboBox* c) {
    // Runs from the end because removing an entry moves the later ones down; going upwards would
    // skip the entry after each one removed.
    for (int i = c->count() - 1; i >= 0; --i)
        if (isShownText(c, i))
            c->removeItem(i);
}

// Entries from the list's own source carry no value under this role, and an empty QVariant reads
// as false.
bool isShownText(const QComboBox* c, int index) {
    return c->itemData(index, kShownTextRole).toBool();
}

} // namespace telvo::students
