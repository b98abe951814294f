// Every box of every registered screen that takes figures, typed as a clerk
// types: 20 digits, more than any figure of the program, are never cut to part
// of themselves nor replaced by another number without a word. The box keeps
// what was typed, or the clerk is told what it can take ("... at most ...").
// A box takes figures when a letter typed into it is dropped.
#include "ScreenControls.h"
#include "ScreenWalk.h"
#include "exams/frmExamMaster.h"
#include "fees/setup/SetupMasters.h"
#include "hr/HrMasters.h"
#include "library/CirculationFixture.h"
#include "library/frmStudentBookIssue.h"
#include "masters/Screens.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Money.h"
#include "platform/core/Session.h"
#include "platform/db/MasterRowWriter.h"
#include "platform/db/RowRefused.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/MasterScreen.h"
#include "students/AdmissionTyping.h"
#include "students/StudentFixture.h"
#include "students/frmStudentNew.h"
#include "students/frmStudentSchool.h"
#include "tools/ToolsMasters.h"
#include "transport/Screens.h"

#include <QtTest>
#include <QtWidgets>
#include <memory>
#include <utility>

using namespace telvo;

namespace {

using test::FramesEnabled;
using test::isFigureBox;
using test::nameOf;

// Whether a box takes letters (a name, a code): "x5" typed into it keeps its x.
bool takesLetters(QLineEdit* e) {
    const QString kept = e->text();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("x5"));
    const bool letters = e->text().contains(QLatin1Char('x'));
    e->setText(kept);
    return letters;
}

// Types into a box as a clerk does, its frames enabled for the while. A box
// that drops a letter typed takes figures: 20 digits typed into it, then the
// box left, must stay as typed or be refused in words. Returns the fault.
QString typeTwentyDigits(QLineEdit* e) {
    const FramesEnabled frames(e);
    if (!e->isVisible() || !e->isEnabled())
        return {};
    e->window()->activateWindow();
    e->setFocus(Qt::TabFocusReason);
    const QString kept = e->text();
    if (takesLetters(e))
        return {};
    const QString digits = QStringLiteral("12345678901234567890");
    auto& shown = dynamic_cast<ScriptedMessages&>(messages()).shown;
    const size_t before = shown.size();
    e->selectAll();
    QTest::keyClicks(e, digits);
    const QString typed = e->text();
    e->clearFocus();
    QTest::qWait(5);
    QCoreApplication::processEvents();
    const QString left = e->text();
    // Told why: the bound of an amount, a percentage or marks, or the digits a figure can have.
    bool told = false;
    for (size_t i = before; i < shown.size(); ++i)
        told = told || shown[i].text.contains(QLatin1String(" at most "));
    e->setText(kept);
    if (typed != digits)
        return QStringLiteral("typed digits cut to \"%1\"").arg(typed);
    if (left != digits && !told)
        return QStringLiteral("left as \"%1\" without a word").arg(left);
    // A box that reads figures leaves room for one too long, never cutting it.
    if (isFigureBox(e) && e->maxLength() < ui::kFigureBoxRoom)
        return QStringLiteral("holds only %1 characters").arg(e->maxLength());
    return {};
}

// Figures typed with the keys as a clerk types them, each into every box
// that takes figures, the box then left: a figure with needless digits, one
// that rounds at two or four decimals, zeros before it, a letter, a signed
// zero, a power of ten, blanks round it, 16 and 20 digits, nothing.
const QStringList& typedFigures() {
    static const QStringList rows{
        QStringLiteral("12.3456"),
        QStringLiteral("1500.0049"),
        QStringLiteral("1500.006"),
        QStringLiteral("007"),
        QStringLiteral("x9"),
        QStringLiteral("-0"),
        QStringLiteral("1e5"),
        QStringLiteral("1234567890123456"),
        QStringLiteral("12345678901234567890"),
        QStringLiteral(""),
        QStringLiteral(" 12 "),
    };
    return rows;
}

// The scales a figure is kept at: whole numbers, amounts and percentages,
// the stores' four decimals, the muster's six, and every decimal as typed
// (the floating-point columns).
constexpr int kScales[] = {0, 2, 4, 6, ui::kPlacesAsTyped};

// What a box that holds `typed` may show once left without a word: the
// figure it reads at one of the scales, in its shortest form or with every
// decimal of the scale; an empty box may stay empty. Never the text with
// needless digits or other characters ("007", "1e5", " 12 "), nor a
// figure rounded to another scale ("12.346"); a figure too large for every
// scale has no such form: the box refuses it.
QStringList shownForms(const QString& typed) {
    QStringList forms;
    if (typed.trimmed().isEmpty())
        forms << typed;
    for (int places : kScales) {
        const FigureReading r = readFigure(typed, std::max(places, 0), {.leading = true});
        if (r.status != FigureStatus::Number)
            continue;
        if (places == ui::kPlacesAsTyped) {
            if (std::optional<QString> asTyped = ui::numberShownWhenLeft(typed, places))
                forms << *asTyped;
        } else {
            forms << plainFigureText(r.units, places) << fixedFigureText(r.units, places);
        }
    }
    return forms;
}

// The boxes that take figures but keep their text as typed, as their
// column keeps it: numbers people read and write as they are (telephone
// and account numbers, codes, years), not figures anything is worked out
// from. "screen/box".
const QSet<QString>& textBoxes() {
    static const QSet<QString> boxes{
        // The membership number's text keeps the digits typed ("-007").
        QStringLiteral("frmStudentLibReg/txtFormNo"),
        QStringLiteral("frmNoDues/txtFormNo"),
        // A document number looked up as typed.
        QStringLiteral("frmStudentFees/txtVoucher"),
        QStringLiteral("frmStudentFeesExempt/txtVoucher"),
        QStringLiteral("frmStudentFeesRefund/txtVoucher"),
        // The certificate number and the item code are kept as text.
        QStringLiteral("frmStudentTC/txtTCNumber"),
        QStringLiteral("frmItemMaster/txtCode"),
    };
    return boxes;
}

// The boxes that, once left, show the figure their line keeps of what was
// typed: the issue slips' Units, whose factor is the units typed, or 1 below
// 1 (an empty box, 0 or a fraction). "screen/box".
bool showsUnitsFactor(const QString& where) {
    return where.endsWith(QLatin1String("/txtUnits")) && where.startsWith(QLatin1String("frmGatePass"));
}
QString unitsFactorForm(const QString& typed) {
    const FigureReading r = readFigure(typed, 4, {.leading = true});
    return plainFigureText(std::max<qint64>(r.units, 10000), 4);
}

// How a box is left: with Tab, by a click in another field, or with Enter
// (which moves to the next field as Tab does).
enum class Leave { Tab, Click, Enter };

void leaveBox(QLineEdit* e, Leave how) {
    if (how == Leave::Tab) {
        QTest::keyClick(e, Qt::Key_Tab);
    } else if (how == Leave::Enter) {
        QTest::keyClick(e, Qt::Key_Return);
    } else {
        // A field of its own over the corner of the window, clicked.
        auto* other = new QLineEdit(e->window());
        other->setGeometry(0, 0, 12, 12);
        other->show();
        other->raise();
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::qWait(5);
        QCoreApplication::processEvents();
        delete other;
    }
    QTest::qWait(5);
    QCoreApplication::processEvents();
}

// Each figure typed into a box that takes figures, the box left each way:
// what it shows is the figure it reads at a column's scale, or it kept the
// text with exactly one message. A box of textBoxes may keep what was typed,
// and so may any box a text too large for every figure (its own check
// refuses it, as typeTwentyDigits and the save tables show). Returns the faults.
QStringList typeFigures(QLineEdit* e, const QString& where) {
    const FramesEnabled frames(e);
    if (!e->isVisible() || !e->isEnabled() || takesLetters(e))
        return {};
    QStringList faults;
    auto& shown = dynamic_cast<ScriptedMessages&>(messages()).shown;
    const QString kept = e->text();
    const bool keepsText = textBoxes().contains(where);
    for (const QString& keys : typedFigures())
        for (const Leave how : {Leave::Tab, Leave::Click, Leave::Enter}) {
            if (!e->isVisible() || !e->isEnabled())
                break; // a leave that closed or locked the entry
            e->window()->activateWindow();
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            if (keys.isEmpty())
                e->del();
            QTest::keyClicks(e, keys);
            const QString typed = e->text();
            const size_t before = shown.size();
            leaveBox(e, how);
            const QString left = e->text();
            const size_t told = shown.size() - before;
            const QString way = how == Leave::Tab     ? QStringLiteral("Tab")
                                : how == Leave::Enter ? QStringLiteral("Enter")
                                                      : QStringLiteral("a click");
            if (told > 1)
                faults << QStringLiteral("\"%1\" left by %2: %3 messages").arg(typed, way).arg(told);
            else if (told == 1 && left != typed)
                faults
                    << QStringLiteral("\"%1\" left by %2: refused, but shows \"%3\"").arg(typed, way, left);
            else if (const QStringList forms =
                         showsUnitsFactor(where) ? QStringList{unitsFactorForm(typed)} : shownForms(typed);
                     told == 0 && !((keepsText || forms.isEmpty()) && left == typed) && !forms.contains(left))
                faults << QStringLiteral("\"%1\" left by %2 shows \"%3\"").arg(typed, way, left);
            e->setText(kept);
        }
    return faults;
}

// One figure field of a master screen, typed with the keys: what it shows
// once left, what it says (empty: nothing), and what the save stores of it
// (`stored` selects the value; empty: the save refuses it, nothing stored).
struct MasterFigure {
    const char* window;
    const char* field;
    const char* keys;
    const char* shown;
    QString refusal;
    const char* stored;
    qint64 value;
};

QList<MasterFigure> masterFigures() {
    const QString twenty = QStringLiteral("12345678901234567890");
    return {
        // The percentages take ":" and read the number before it; past the
        // bound they are refused as percentages, never as rupees.
        {"frmRecruitementMaster",
         "txtHraPer",
         "1:5",
         "1",
         {},
         "SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECRUITEMENT_TYPE = 'AD HOC'",
         100},
        {"frmRecruitementMaster",
         "txtConvPer",
         "12.5:30",
         "12.5",
         {},
         "SELECT CONV_PER FROM RECRUITMENT_MASTER WHERE RECRUITEMENT_TYPE = 'AD HOC'",
         1250},
        {"frmRecruitementMaster", "txtConvPer", "12345678901234567890", "12345678901234567890",
         QStringLiteral("Conv % can be at most 10,00,00,000.00."), "", 0},
        {"frmRecruitementMaster", "txtHraPer", "100000000.01", "100000000.01",
         QStringLiteral("HRA % can be at most 10,00,00,000.00."), "", 0},
        {"frmRecruitementMaster",
         "txtHraPer",
         "100000000",
         "100000000",
         {},
         "SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECRUITEMENT_TYPE = 'AD HOC'",
         10000000000},
        // The fees' number boxes take ":" too; the area master's take digits only.
        {"frmLateFee", "txtPenalty", "1:5", "1", {}, "SELECT PENALTY_AMT FROM LATE_FEE_SCHEDULE", 100},
        {"frmBankMaster", "txtOpeningBalance", "12:30", "12", {}, "SELECT OPENING FROM BANK_MASTER", 1200},
        {"frmAreaMaster",
         "txtDistance",
         "1:5",
         "15",
         {},
         "SELECT CAST(AREA_DISTANCE AS INTEGER) FROM AREA_MASTER WHERE AREA_NAME = 'NORTH'",
         15},
        // A mark past the bound is refused as marks; a count too long to read
        // is kept as typed and refused, never cut to 12 digits.
        {"frmExamMaster", "txtMaxMarks", "100000000.01", "100000000.01",
         QStringLiteral("Max Marks can be at most 10,00,00,000.00."), "", 0},
        {"frmExamMaster",
         "txtMinMarks",
         "33",
         "33",
         {},
         "SELECT QUALIFYING FROM EXAM_MASTER WHERE EXAM_NAME = 'HALF YEARLY'",
         3300},
        {"frmHostelMaster", "txtBed", "12345678901234567890", "12345678901234567890",
         QStringLiteral("Total Beds can have at most 15 digits before the point: \"%1\" has more.")
             .arg(twenty),
         "", 0},
        // An amount or a percentage shows, once left, the figure to the
        // paisa or the hundredth that the save stores, rounding included.
        {"frmVehicleMaster",
         "txtAmount",
         "1500.006",
         "1500.01",
         {},
         "SELECT INSURANCE_AMT FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'",
         150001},
        {"frmVehicleMaster",
         "txtAmount",
         "1500.0049",
         "1500",
         {},
         "SELECT INSURANCE_AMT FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'",
         150000},
        // A text that begins with no number is stored as 0 there, and shows it.
        {"frmVehicleMaster",
         "txtAmount",
         "x9",
         "0",
         {},
         "SELECT INSURANCE_AMT FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'",
         0},
        {"frmHostelMaster",
         "txtBed",
         "x9",
         "0",
         {},
         "SELECT CAST(BED_CAPACITY AS BIGINT) FROM HOSTEL_MASTER WHERE HOSTEL_NAME = 'NORTH'",
         0},
        // A floating-point count shows every decimal it is kept with.
        {"frmHostelMaster",
         "txtBed",
         "12.3456789",
         "12.3456789",
         {},
         "SELECT CAST(ROUND(BED_CAPACITY * 10000000) AS BIGINT) FROM HOSTEL_MASTER WHERE HOSTEL_NAME = "
         "'NORTH'",
         123456789},
        {"frmVehicleMaster",
         "txtAmount",
         "007",
         "7",
         {},
         "SELECT INSURANCE_AMT FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'",
         700},
        {"frmVehicleMaster",
         "txtAmount",
         " 12 ",
         "12",
         {},
         "SELECT INSURANCE_AMT FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'",
         1200},
        {"frmRecruitementMaster",
         "txtHraPer",
         "12.3456",
         "12.35",
         {},
         "SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECRUITEMENT_TYPE = 'AD HOC'",
         1235},
        {"frmLateFee",
         "txtPenalty",
         "1500.006",
         "1500.01",
         {},
         "SELECT PENALTY_AMT FROM LATE_FEE_SCHEDULE",
         150001},
        // A whole number rounds to the nearest: the box shows the one stored.
        {"frmCheckList",
         "txtSerial",
         "12.5",
         "13",
         {},
         "SELECT CLST_SNO FROM CHECKLIST WHERE CLST_NAME = 'TC'",
         13},
        {"frmHostelMaster",
         "txtBed",
         "123456789012345",
         "123456789012345",
         {},
         "SELECT CAST(BED_CAPACITY AS BIGINT) FROM HOSTEL_MASTER WHERE HOSTEL_NAME = 'NORTH'",
         123456789012345},
    };
}

std::unique_ptr<ui::MasterScreen> openMaster(const QString& window) {
    ui::MasterScreen* s = nullptr;
    if (window == QLatin1String("frmRecruitementMaster"))
        s = new hr::frmRecruitementMaster;
    else if (window == QLatin1String("frmLateFee"))
        s = new fees::frmLateFee;
    else if (window == QLatin1String("frmBankMaster"))
        s = new fees::frmBankMaster;
    else if (window == QLatin1String("frmExamMaster"))
        s = new exams::frmExamMaster;
    else if (window == QLatin1String("frmHostelMaster"))
        s = new tools::frmHostelMaster;
    else if (window == QLatin1String("frmVehicleMaster"))
        s = new transport::frmVehicleMaster;
    else
        s = masters::createMaster(window);
    return std::unique_ptr<ui::MasterScreen>(s);
}

// What a master's save needs besides the figure.
void fillMaster(ui::MasterScreen& s, const QString& window) {
    auto text = [&s](const char* name, const char* value) {
        s.textField(QLatin1String(name))->setText(QLatin1String(value));
    };
    if (window == QLatin1String("frmRecruitementMaster"))
        text("txtAccountName", "AD HOC");
    else if (window == QLatin1String("frmLateFee"))
        text("txtRange", "1-10");
    else if (window == QLatin1String("frmBankMaster")) {
        text("txtBankID", "SBI");
        text("txtBank", "STATE BANK");
        text("txtAccount", "1234");
    } else if (window == QLatin1String("frmAreaMaster")) {
        text("txtAreaName", "NORTH");
    } else if (window == QLatin1String("frmExamMaster")) {
        text("txtPaperCode", "7");
        text("txtPaperName", "HALF YEARLY");
    } else if (window == QLatin1String("frmCheckList")) {
        text("txtDocument", "TC");
        s.comboField(QStringLiteral("cboMendatory"))->setCurrentIndex(0);
        s.comboField(QStringLiteral("cboStatus"))->setCurrentIndex(0);
    } else if (window == QLatin1String("frmVehicleMaster")) {
        s.comboField(QStringLiteral("cboVehicleType"))->setCurrentIndex(0);
        text("txtVehicleNo", "AB12");
    } else if (window == QLatin1String("frmHostelMaster")) {
        s.comboField(QStringLiteral("cboHostelType"))->setCurrentIndex(0);
        text("txtHostelName", "NORTH");
    }
}

// A figure typed into a box of the admission screen, left one way, and saved:
// what the box shows once left, and what the student's row then holds of it
// (an invalid value: refused with one message, nothing written).
struct SavedFigure {
    const char* box;
    const char* keys;
    const char* shown;
    const char* column; // of STUDENT_MASTER, or of the enrolment (STUDENT_SEM_DETAILS) as "E.column"
    QVariant stored;
};

QList<SavedFigure> savedFigures() {
    const QVariant refused;
    const char* twenty = "12345678901234567890";
    return {
        // The form number is kept as a floating-point number: as typed.
        {"txtFormNo", "12.3456", "12.3456", "FORM_NO", 12.3456},
        {"txtFormNo", "1500.0049", "1500.0049", "FORM_NO", 1500.0049},
        {"txtFormNo", "007", "7", "FORM_NO", 7.0},
        {"txtFormNo", "x9", "9", "FORM_NO", 9.0},
        {"txtFormNo", twenty, twenty, "FORM_NO", refused},
        {"txtFormNo", "1234567890123456", "1234567890123456", "FORM_NO", refused},
        // The income is an amount: rounded once to the paisa, stored as shown.
        {"txtMonthlyIncome", "12.3456", "12.35", "INCOME", qint64(1235)},
        {"txtMonthlyIncome", "1500.0049", "1500", "INCOME", qint64(150000)},
        {"txtMonthlyIncome", "1500.005", "1500.01", "INCOME", qint64(150001)},
        {"txtMonthlyIncome", "007", "7", "INCOME", qint64(700)},
        {"txtMonthlyIncome", "x9", "9", "INCOME", qint64(900)},
        {"txtMonthlyIncome", twenty, twenty, "INCOME", refused},
        {"txtMonthlyIncome", "100000000.01", "100000000.01", "INCOME", refused},
    };
}

// The same for the provisional admission's boxes.
QList<SavedFigure> provisionalFigures() {
    const QVariant refused;
    const char* twenty = "12345678901234567890";
    return {
        {"txtFormNo", "12.3456", "12.3456", "FORM_NO", 12.3456},
        {"txtFormNo", "007", "7", "FORM_NO", 7.0},
        {"txtFormNo", twenty, twenty, "FORM_NO", refused},
        // The registration fee and the fee due are amounts.
        {"txtCourseAmt", "12.3456", "12.35", "E.TOTAL_FEES", qint64(1235)},
        {"txtCourseAmt", "1500.0049", "1500", "E.TOTAL_FEES", qint64(150000)},
        {"txtCourseAmt", "x9", "9", "E.TOTAL_FEES", qint64(900)},
        {"txtCourseAmt", "100000000.01", "100000000.01", "E.TOTAL_FEES", refused},
        {"txtCourseAmt", twenty, twenty, "E.TOTAL_FEES", refused},
        {"txtAmtToPay", "1500.0049", "1500", "E.FEES_DUE", qint64(150000)},
        {"txtAmtToPay", "007", "7", "E.FEES_DUE", qint64(700)},
        // The count of instalments is kept as a floating-point number.
        {"txtInstallment", "007", "7", "E.TOTAL_INSTALLMENTS", 7.0},
        {"txtInstallment", "x9", "9", "E.TOTAL_INSTALLMENTS", 9.0},
        {"txtInstallment", twenty, twenty, "E.TOTAL_INSTALLMENTS", refused},
    };
}

// What a student's saved row holds of a figure's column.
void compareStored(const SavedFigure& f, const QString& name) {
    const QString column = QLatin1String(f.column);
    const QString sql =
        column.startsWith(QLatin1String("E."))
            ? QStringLiteral("SELECT E.%1 FROM STUDENT_SEM_DETAILS E JOIN STUDENT_MASTER S ON S.STUDENT_ID = "
                             "E.STUDENT_ID WHERE S.STUDENT_NAME = :n")
                  .arg(column.mid(2))
            : QStringLiteral("SELECT %1 FROM STUDENT_MASTER WHERE STUDENT_NAME = :n").arg(column);
    const QVariant v = test::students::value(sql, {{QStringLiteral(":n"), name}});
    if (f.stored.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), f.stored.toDouble());
    else
        QCOMPARE(v.toLongLong(), f.stored.toLongLong());
}

enum class SaveWay { AfterTab, AfterClick, WithTheBoxOpen };

// The rows of a table of typed figures, each saved every way (SaveWay): the
// columns "row" (the index of the figure) and "way".
void addRowsByEveryWay(const QStringList& names) {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("way");
    const char* ways[] = {"Tab", "a click", "Save"};
    for (int i = 0; i < names.size(); ++i)
        for (int w = 0; w < 3; ++w)
            QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(names[i], QLatin1String(ways[w]))))
                << i << w;
}

// The school the admission and the loans are saved in, seeded once into the
// walk's database.
void seedSchoolOnce() {
    static bool seeded = false;
    if (!seeded)
        test::students::seedSchool();
    seeded = true;
}

// Types `keys` into a box of an entry begun, leaves it `how` and presses
// `save`. A figure taken shows `shown` once left and the save says nothing;
// a refused one (`refused`) is told exactly once, where it is left (the
// typing kept, the focus in the box) or at the save, and `written` stays 0.
// The row's figure is the caller's to read.
void typeLeaveAndSave(QLineEdit* box, QAbstractButton* save, SaveWay how, const char* keys,
                      const char* shownText, bool refused, const std::function<int()>& written) {
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    box->del(); // what is typed replaces the figure, nothing typed empties it
    QTest::keyClicks(box, QLatin1String(keys));
    const QString typed = box->text();
    auto& shown = dynamic_cast<ScriptedMessages&>(messages()).shown;
    const size_t before = shown.size();
    if (how != SaveWay::WithTheBoxOpen) {
        leaveBox(box, how == SaveWay::AfterTab ? Leave::Tab : Leave::Click);
        // A figure the box refuses is refused as it is left, never first at the save.
        if (refused) {
            QTRY_COMPARE(shown.size(), before + 1);
            QCOMPARE(box->text(), typed);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QCOMPARE(written(), 0);
            return;
        }
        QCOMPARE(box->text(), QLatin1String(shownText));
        QCOMPARE(shown.size(), before);
    }
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::qWait(20);
    if (refused) {
        QCOMPARE(shown.size(), before + 1);
        QCOMPARE(written(), 0);
        QCOMPARE(box->text(), typed);
        return;
    }
    QVERIFY2(shown.size() == before, shown.size() == before ? "" : qPrintable(shown.back().text));
    QCOMPARE(written(), 1);
}

// The page of a tab widget a box stands on, shown.
void showPageOf(QWidget* screen, QWidget* box) {
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box))
                tabs->setCurrentIndex(i);
}

// A figure typed into a box of an admission screen with its entry begun
// for the student `name`, left `how` and saved (typeLeaveAndSave), then read
// from the student's row.
void saveStudentFigure(QWidget& s, const SavedFigure& f, SaveWay how, const QString& name) {
    auto* box = test::students::child<QLineEdit>(s, f.box);
    showPageOf(&s, box);
    typeLeaveAndSave(box, test::students::child<QPushButton>(s, "cmdadd"), how, f.keys, f.shown,
                     !f.stored.isValid(), [&name] {
                         return test::students::count(QStringLiteral("STUDENT_MASTER"),
                                                      QStringLiteral("STUDENT_NAME = :n"),
                                                      {{QStringLiteral(":n"), name}});
                     });
    if (QTest::currentTestFailed() || !f.stored.isValid())
        return;
    compareStored(f, name);
}

// The book issue's days, kept as a floating-point number as typed (fractions
// kept, at least 1): typed, left and saved, then read from the loan.
struct IssueDays {
    const char* keys;
    const char* shown;
    double stored; // 0: refused with one message, nothing written
};

QList<IssueDays> issueDays() {
    return {
        {"12.3456", "12.3456", 12.3456},
        {"1500.0049", "1500.0049", 1500.0049},
        {"007", "7", 7},
        {"x9", "9", 9},
        {"1.5", "1.5", 1.5},
        {"12345678901234567890", "12345678901234567890", 0},
        {"1234567890123456", "1234567890123456", 0},
        {"0.99", "0.99", 0},
        {"0", "0", 0},
        {"", "", 0},
    };
}

// A provisional admission begun for `name` in class A, section A1, with the
// fee schedule looked up and every field its save needs but the figures.
void beginProvisional(students::frmStudentNew& s, const QString& name) {
    static bool seeded = false;
    if (!seeded) {
        seedSchoolOnce();
        // A fee schedule for the class and section, so the fees are looked up.
        test::students::run(QStringLiteral(
            "INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, "
            "ADMIT_TYPE, LEDGER_ID) VALUES (901, 10, 11, '2024-2025', 'DAY-BOARDERS', 5)"));
        test::students::run(QStringLiteral(
            "INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
            "ADMIT_TYPE, TUTION_FEE) VALUES (901, 10, 11, 4, '2024-2025', 'DAY-BOARDERS', 50000), "
            "(902, 10, 11, 5, '2024-2025', 'DAY-BOARDERS', 1000000)"));
        seeded = true;
    }
    session().financialYearText = QStringLiteral("2024-2025");
    s.show();
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.cmdaddClick();
    auto* course = test::students::child<QComboBox>(s, "cboCourse");
    auto* sem = test::students::child<QComboBox>(s, "cboSemester");
    course->setCurrentIndex(course->findData(test::students::kClassA));
    sem->setCurrentIndex(sem->findData(test::students::kSecA1));
    s.lookUpFees();
    auto* session_ = test::students::child<QComboBox>(s, "cboSession");
    session_->setCurrentIndex(session_->findData(test::students::kSession));
    test::students::child<QLineEdit>(s, "txtStudentName")->setText(name);
    test::students::child<QLineEdit>(s, "txtFatherName")->setText(QStringLiteral("RAM"));
    auto* sex = test::students::child<QComboBox>(s, "cboSex");
    sex->setCurrentIndex(sex->findText(QStringLiteral("Female")));
    test::students::child<QLineEdit>(s, "txtInstallment")->setText(QStringLiteral("3"));
}

} // namespace

class TestFigureBoxes : public QObject {
    Q_OBJECT
    test::ScreenWalk m_walk;

private slots:
    void initTestCase() { QVERIFY(m_walk.startAsAdministrator()); }
    void cleanupTestCase() { m_walk.close(); }
    void cleanup() { test::ScreenWalk::closeScreens(); }

    // The figure fields of the masters, typed with the keys and left with Tab
    // as a clerk does, then saved.
    void masterFigureFields_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("way");
        const QList<MasterFigure> rows = masterFigures();
        const std::pair<Leave, const char*> ways[] = {
            {Leave::Tab, "Tab"}, {Leave::Click, "a click"}, {Leave::Enter, "Enter"}};
        for (int i = 0; i < rows.size(); ++i)
            for (const auto& [how, said] : ways)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 \"%3\" by %4")
                                             .arg(QLatin1String(rows[i].window), QLatin1String(rows[i].field),
                                                  QLatin1String(rows[i].keys), QLatin1String(said))))
                    << i << int(how);
    }
    void masterFigureFields() {
        QFETCH(int, row);
        QFETCH(int, way);
        const MasterFigure f = masterFigures().at(row);
        db::SqlQuery::run(QStringLiteral("DELETE FROM HOSTEL_MASTER"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM HOSTEL_TYPE_MASTER"));
        db::SqlQuery::run(QStringLiteral(
            "INSERT INTO HOSTEL_TYPE_MASTER (HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME) VALUES (1, 'BOYS')"));
        db::SqlQuery::run(
            QStringLiteral("DELETE FROM RECRUITMENT_MASTER WHERE RECRUITEMENT_TYPE = 'AD HOC'"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM LATE_FEE_SCHEDULE"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM AREA_MASTER WHERE AREA_NAME = 'NORTH'"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM EXAM_MASTER"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM VEHICLE_MASTER WHERE VEHICLE_NO = 'AB12'"));
        db::SqlQuery::run(QStringLiteral("DELETE FROM CHECKLIST WHERE CLST_NAME = 'TC'"));
        if (db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_TYPE_MASTER")).toLongLong() ==
            0)
            db::SqlQuery::run(QStringLiteral(
                "INSERT INTO VEHICLE_TYPE_MASTER (VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME) VALUES (1, 'BUS')"));
        const std::unique_ptr<ui::MasterScreen> screen = openMaster(QLatin1String(f.window));
        ui::MasterScreen* s = screen.get();
        QVERIFY(s);
        QCOMPARE(s->objectName(), QLatin1String(f.window));
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->clickAdd();
        fillMaster(*s, QLatin1String(f.window));
        QLineEdit* box = s->textField(QLatin1String(f.field));
        QVERIFY(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(f.keys));
        auto& shown = dynamic_cast<ScriptedMessages&>(messages()).shown;
        const size_t before = shown.size();
        // Left for the next field (the last field of its entry for the one
        // before it), by a click on another field of the entry, or by Enter.
        const bool last = QLatin1String(f.field) == QLatin1String("txtConvPer");
        if (Leave(way) == Leave::Tab) {
            QTest::keyClick(box, last ? Qt::Key_Backtab : Qt::Key_Tab);
        } else if (Leave(way) == Leave::Enter && !last) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QLineEdit* other = nullptr;
            for (const ui::MasterField& m : s->definition().fields)
                if (QLineEdit* e = s->textField(m.name); e && e != box && e->isVisible() && !e->isReadOnly())
                    other = e;
            QVERIFY(other);
            QTest::mouseClick(other, Qt::LeftButton);
        }
        QTest::qWait(5);
        QCOMPARE(box->text(), QLatin1String(f.shown));
        if (f.refusal.isEmpty()) {
            QCOMPARE(shown.size(), before);
            QVERIFY2(s->onSave(), shown.empty() ? "" : qPrintable(shown.back().text));
            QCOMPARE(db::SqlQuery::scalar(QLatin1String(f.stored)).toLongLong(), f.value);
            return;
        }
        // Refused where it is left, the focus kept; and at Save.
        QTRY_COMPARE(shown.size(), before + 1);
        QCOMPARE(shown.back().text, f.refusal);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        const size_t atSave = shown.size();
        QVERIFY(!s->onSave());
        QCOMPARE(shown.size(), atSave + 1);
        QCOMPARE(shown.back().text, f.refusal);
        QCOMPARE(box->text(), QLatin1String(f.shown));
        // The master's row writer, given a figure past the bound however it
        // came, refuses it in the same words as the screen.
        if (!f.refusal.contains(largestAmountText()))
            return;
        QString column;
        for (const ui::MasterField& m : s->definition().fields)
            if (m.name == QLatin1String(f.field))
                column = m.column;
        QVERIFY(!column.isEmpty());
        try {
            db::writeMasterRow(db::Db::main(), ui::masterRows(s->definition()), {column},
                               {(kLargestAmount + Money::fromPaise(1)).toVariant()}, std::nullopt);
            QFAIL("the writer took a figure past the bound");
        } catch (const db::RowRefused& r) {
            QCOMPARE(r.message(), f.refusal);
        }
    }

    // The admission screen's figure boxes, typed with the keys, left with Tab,
    // with a click elsewhere or by Save with the box open, then saved: the
    // row holds the figure at its column's scale, the one the box showed, or
    // exactly one message was shown and nothing was written.
    void admissionFiguresSaved_data() {
        QStringList names;
        for (const SavedFigure& f : savedFigures())
            names << QStringLiteral("%1 \"%2\"").arg(QLatin1String(f.box), QLatin1String(f.keys));
        addRowsByEveryWay(names);
    }
    void admissionFiguresSaved() {
        QFETCH(int, row);
        QFETCH(int, way);
        seedSchoolOnce();
        const SavedFigure f = savedFigures().at(row);
        const SaveWay how = SaveWay(way);
        // The form numbers of the rows before are no one's now: a form number
        // already held would give way to the series' next.
        test::students::run(QStringLiteral("UPDATE STUDENT_MASTER SET FORM_NO = NULL"));
        const QString name = QStringLiteral("FIGURE %1 %2").arg(row).arg(way);
        students::frmStudentSchool s;
        s.show();
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.cmdaddClick();
        test::students::typeStudent(s, name);
        saveStudentFigure(s, f, how, name);
    }

    // The provisional admission's figure boxes the same way.
    void provisionalFiguresSaved_data() {
        QStringList names;
        for (const SavedFigure& f : provisionalFigures())
            names << QStringLiteral("%1 \"%2\"").arg(QLatin1String(f.box), QLatin1String(f.keys));
        addRowsByEveryWay(names);
    }
    void provisionalFiguresSaved() {
        QFETCH(int, row);
        QFETCH(int, way);
        test::students::run(QStringLiteral("UPDATE STUDENT_MASTER SET FORM_NO = NULL"));
        const SavedFigure f = provisionalFigures().at(row);
        const QString name = QStringLiteral("PROVISIONAL %1 %2").arg(row).arg(way);
        students::frmStudentNew s;
        beginProvisional(s, name);
        saveStudentFigure(s, f, SaveWay(way), name);
    }

    // The form number stored is the one the clerk was shown or told. One held
    // by another student gives way to the series' next, said before anything
    // is saved and shown in the box; one taken on another workstation since
    // Add proposed it, or while the clerk reads that message, is said again.
    // Every screen that proposes a form number.
    void formNumberTaken_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("typed"); // empty: the proposal of Add is left
        QTest::addColumn<bool>("takenAfterAdd");
        QTest::addColumn<bool>("takenWhileTold");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<double>("stored");
        const auto taken = [](const char* was, const char* given) {
            return QStringLiteral("Form No %1 is already given to another student. This admission is "
                                  "given Form No %2.")
                .arg(QLatin1String(was), QLatin1String(given));
        };
        const QString held = QStringLiteral("12.3456");
        for (const auto& [screen, name] : {std::pair{0, "provisional admission"}, std::pair{1, "admission"},
                                           std::pair{2, "student records"}}) {
            QTest::addRow("%s, a number held typed", name)
                << screen << held << false << false << QStringList{taken("12.3456", "13")} << 13.0;
            QTest::addRow("%s, the proposal taken after Add", name)
                << screen << QString() << true << false << QStringList{taken("13", "14")} << 14.0;
            QTest::addRow("%s, the number said taken while it is read", name)
                << screen << held << false << true << QStringList{taken("12.3456", "13"), taken("13", "14")}
                << 14.0;
            QTest::addRow("%s, the proposal free", name)
                << screen << QString() << false << false << QStringList{} << 13.0;
        }
    }
    void formNumberTaken() {
        QFETCH(int, screen);
        QFETCH(QString, typed);
        QFETCH(bool, takenAfterAdd);
        QFETCH(bool, takenWhileTold);
        QFETCH(QStringList, told);
        QFETCH(double, stored);
        seedSchoolOnce();
        // One student of the firm holds the form number 12.3456, and no other
        // student holds any.
        static bool holder = false;
        if (!holder) {
            students::AdmissionForm held = test::students::sampleForm(QStringLiteral("FORM NUMBER HOLDER"));
            held.formNo = QStringLiteral("12.3456");
            students::AdmissionStore().save(held, true);
            holder = true;
        }
        test::students::run(QStringLiteral("UPDATE STUDENT_MASTER SET FORM_NO = CASE WHEN STUDENT_NAME = "
                                           "'FORM NUMBER HOLDER' THEN 12.3456 END"));
        static int admitted = 0;
        const QString name = QStringLiteral("FORM TAKEN %1").arg(++admitted);
        const auto saved = [&name] {
            return test::students::count(QStringLiteral("STUDENT_MASTER"),
                                         QStringLiteral("STUDENT_NAME = :n"), {{QStringLiteral(":n"), name}});
        };
        // Another workstation's admission with the form number the series gives next.
        const auto takeNext = [] {
            students::AdmissionForm other = test::students::sampleForm(QStringLiteral("OTHER WORKSTATION"));
            other.formNo =
                QString::number(students::AdmissionStore().proposeFormNumber(session().currentFirmId));
            students::AdmissionStore().save(other, true);
        };
        // Each message with whether the admission was saved when it came; the
        // first, when asked, while another workstation takes the number it says.
        struct Told : ScriptedMessages {
            std::function<int()> written;
            std::function<void()> whileShown;
            std::vector<int> writtenThen;
            Answer present(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
                writtenThen.push_back(written());
                if (whileShown)
                    std::exchange(whileShown, {})();
                return ScriptedMessages::present(text, title, icon, buttons);
            }
        };
        auto tellings = std::make_unique<Told>();
        tellings->written = saved;
        if (takenWhileTold)
            tellings->whileShown = takeNext;
        Told* said = tellings.get();
        std::unique_ptr<MessageService> walkMessages = installMessageService(std::move(tellings));
        std::unique_ptr<QWidget> shownScreen;
        if (screen == 0) {
            auto s = std::make_unique<students::frmStudentNew>();
            beginProvisional(*s, name);
            shownScreen = std::move(s);
        } else {
            std::unique_ptr<students::frmStudentSchool> s;
            if (screen == 1)
                s = std::make_unique<students::frmStudentSchool>();
            else
                s = std::make_unique<students::frmStudentRecords>();
            s->show();
            s->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s.get()));
            s->cmdaddClick();
            test::students::typeStudent(*s, name);
            shownScreen = std::move(s);
        }
        auto* box = test::students::child<QLineEdit>(*shownScreen, "txtFormNo");
        QCOMPARE(box->text(), QStringLiteral("13"));
        if (!typed.isEmpty()) {
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(box->text(), typed);
        }
        if (takenAfterAdd)
            takeNext();
        QTest::mouseClick(test::students::child<QPushButton>(*shownScreen, "cmdadd"), Qt::LeftButton);
        QTest::qWait(20);
        const std::vector<ScriptedMessages::Shown> shown = said->shown;
        const std::vector<int> writtenThen = said->writtenThen;
        installMessageService(std::move(walkMessages));
        QStringList texts;
        for (const ScriptedMessages::Shown& m : shown)
            texts << m.text;
        QCOMPARE(texts, told);
        if (!told.isEmpty())
            QCOMPARE(writtenThen.front(), 0);
        QCOMPARE(saved(), 1);
        QCOMPARE(test::students::value(
                     QStringLiteral("SELECT FORM_NO FROM STUDENT_MASTER WHERE STUDENT_NAME = :n"),
                     {{QStringLiteral(":n"), name}})
                     .toDouble(),
                 stored);
    }

    // The book issue's days, typed, left three ways and saved with the loan.
    void bookIssueDaysSaved_data() {
        QStringList names;
        for (const IssueDays& d : issueDays())
            names << QStringLiteral("\"%1\"").arg(QLatin1String(d.keys));
        addRowsByEveryWay(names);
    }
    void bookIssueDaysSaved() {
        QFETCH(int, row);
        QFETCH(int, way);
        constexpr qint64 kMember = 900;
        static bool seeded = false;
        if (!seeded) {
            seedSchoolOnce();
            test::students::run(QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, "
                                               "MEDIUM) VALUES (901, 'ALGEBRA', 'English')"));
            test::circulation::addStudent(kMember, QStringLiteral("ASHA"));
            test::circulation::addMember(kMember, kMember);
            seeded = true;
        }
        const IssueDays d = issueDays().at(row);
        // A copy of its own for each loan.
        const qint64 copy = 9000 + row * 3 + way;
        test::putBillHeader(900);
        test::students::run(
            QStringLiteral("INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID, BOOK_NAME, SUBJECT_ID, "
                           "NO_OF_BOOKS) VALUES (900, :b, 'ALGEBRA', 901, 1)"),
            {{QStringLiteral(":b"), copy}});
        test::students::run(
            QStringLiteral(
                "INSERT INTO ACCESSION_MASTER (ACCESSION_NO, UNIVERSITY_ID, BOOK_BILL_ID, BOOK_ID, "
                "BOOK_NAME, TYPE_BOOK, STATUS_BOOK, BANK_STATUS, ACCESSION_CODE, ACCESSION_NUM, "
                "WITHDRAW_NO, MRP) VALUES (:n, 1, 900, :n, 'ALGEBRA', 'R', 'A', 'A', :c, :n, '1', 25000)"),
            {{QStringLiteral(":n"), copy}, {QStringLiteral(":c"), QStringLiteral("%1-S").arg(copy)}});
        library::frmStudentBookIssue issue;
        issue.show();
        issue.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&issue));
        issue.OnAdd();
        issue.pickMember(kMember, true);
        issue.pickCopy(copy);
        auto* box = test::students::child<QLineEdit>(issue, "txtIssueDays");
        const auto written = [copy] {
            return test::students::count(QStringLiteral("STUDENT_BOOK_ISSUE"),
                                         QStringLiteral("ACCESSION_NO = :n"), {{QStringLiteral(":n"), copy}});
        };
        typeLeaveAndSave(box, test::students::child<QPushButton>(issue, "cmdadd"), SaveWay(way), d.keys,
                         d.shown, d.stored == 0, written);
        if (QTest::currentTestFailed() || d.stored == 0)
            return;
        QCOMPARE(test::students::value(QStringLiteral("SELECT DAYS_ISSUE FROM STUDENT_BOOK_ISSUE WHERE "
                                                      "ACCESSION_NO = :n"),
                                       {{QStringLiteral(":n"), copy}})
                     .toDouble(),
                 d.stored);
    }

    // The issue days of the students' and the staff's book issue, refused as
    // the box is left (by Tab, a click or Enter): one message, the text kept
    // as typed and the focus in the box.
    void issueDaysRefusedWhenLeft_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        const std::pair<Leave, const char*> ways[] = {
            {Leave::Tab, "Tab"}, {Leave::Click, "a click"}, {Leave::Enter, "Enter"}};
        for (bool staff : {false, true})
            for (const char* typed : {"0", "", "0.99", "-0", "1234567890123456"})
                for (const auto& [how, said] : ways)
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 \"%2\" by %3").arg(staff ? "staff" : "student", typed, said)))
                        << staff << QString::fromLatin1(typed) << int(how);
    }
    void issueDaysRefusedWhenLeft() {
        QFETCH(bool, staff);
        QFETCH(QString, typed);
        QFETCH(int, way);
        std::unique_ptr<library::BookIssueScreen> issue;
        if (staff)
            issue = std::make_unique<library::frmStaffBookIssue>();
        else
            issue = std::make_unique<library::frmStudentBookIssue>();
        issue->setAttribute(Qt::WA_DeleteOnClose, false);
        issue->show();
        issue->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(issue.get()));
        issue->OnAdd();
        auto* box = test::students::child<QLineEdit>(*issue, "txtIssueDays");
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        box->del();
        QTest::keyClicks(box, typed);
        const QString kept = box->text();
        auto& shown = dynamic_cast<ScriptedMessages&>(messages()).shown;
        const size_t before = shown.size();
        leaveBox(box, Leave(way));
        QTRY_COMPARE(shown.size(), before + 1);
        QCOMPARE(shown.back().text, QStringLiteral("Please Enter Valid Days"));
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), kept);
        QTest::qWait(20);
        QCOMPARE(shown.size(), before + 1);
    }

    void everyScreen_data() { test::addRowPerScreen(); }
    void everyScreen() {
        QFETCH(QString, name);
        QStringList faults;
        const test::ScreenWalk::Opened opened =
            test::ScreenWalk::openAsTheMenuDoes(name, [&](QWidget* screen, bool) {
                for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
                    if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || e->isReadOnly() ||
                        e->echoMode() != QLineEdit::Normal)
                        continue;
                    const QString fault = typeTwentyDigits(e);
                    if (!fault.isEmpty())
                        faults << QStringLiteral("%1: %2").arg(nameOf(e), fault);
                    for (const QString& f : typeFigures(e, QStringLiteral("%1/%2").arg(name, nameOf(e))))
                        faults << QStringLiteral("%1: %2").arg(nameOf(e), f);
                }
            });
        if (opened.endedProgram)
            QFAIL("the screen ended the program");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestFigureBoxes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_figureboxes.moc"
