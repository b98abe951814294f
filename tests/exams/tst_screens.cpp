/*
 * Drives the marks entry, paper master and exam master forms as a user would and checks the
 * outcome twice: in the widgets and messages, and in the rows of the database behind them.
 * Controls are found by object name or through the forms' own accessors, and buttons are pressed
 * through the click methods. The messages a form shows are recorded by the guard, and its
 * questions get the answers queued there beforehand. Marks are typed as text but read back from
 * the tables as whole hundredths, so 50 on the screen is 5000 in TERM1_MAIN.
 */
#include "ExamsFixture.h"
#include "exams/frmExamMaster.h"
#include "exams/frmPaperMaster.h"
#include "exams/frmStudentMarks.h"
#include "fixtures/Shots.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace telvo;
using namespace telvo::exams;
using Fx = telvo::test::ExamsFixture;

namespace {

// Finds a control by object name and type; one of the right name but another type counts as
// missing. qFatal ends the whole run, so callers may use the pointer unchecked.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Selects an entry by its whole text, case included. QVERIFY2 returns from this helper only: a
// missing text marks the test as failed and leaves the selection alone, but the caller carries on.
void choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}

// Writes straight into the cell's item, which must exist. No editor is opened, so neither the key
// filter nor the check made when an edit closes sees the text.
void type(QTableWidget* g, int r, int c, const QString& text) {
    g->item(r, c)->setText(text);
}

// What typing `keys` into a fresh editor of the cell leaves in it.
QString typed(QTableWidget* g, int column, const char* keys) {
    QStyleOptionViewItem option;
    // The delegate is asked directly, with no view managing the edit, so the editor belongs to the
    // caller and the unique_ptr frees it.
    std::unique_ptr<QWidget> editor(
        g->itemDelegate()->createEditor(g->viewport(), option, g->model()->index(0, column)));
    auto* e = qobject_cast<QLineEdit*>(editor.get());
    // A text no test expects, so a column with another kind of editor fails the comparison
    // readably instead of crashing on a null pointer.
    if (!e)
        return QStringLiteral("(no line edit)");
    // Keys go in one by one, so the editor can turn down the z of "4z5" and still take the 5. The
    // text is never handed back to the model: the cell stays as it was.
    QTest::keyClicks(e, QString::fromLatin1(keys));
    return e->text();
}

// Grants every right asked for. The tests that add, save and delete master entries call it before
// they build their form.
void allowEverything() {
    rights::install([](const QString&, int) { return true; });
}

} // namespace

// Has no members, so the tests share no widgets. Each one creates the fixture first, then the
// message guard, then the form: the form finds its data and a listener for messages from its
// constructor on, and is destroyed before both.
class TestScreens : public QObject {
    Q_OBJECT
private slots:
    // One full round of the screen: starts refused for want of a class and then of a paper, a
    // sheet loaded, filled and saved, then loaded again and cancelled.
    void marksEntryRoundTrip() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        frmStudentMarks f;
        auto* cls = child<QComboBox>(f, "cboClass");
        auto* paper = child<QComboBox>(f, "cboPaper");
        QCOMPARE(child<QComboBox>(f, "cboAdmissionType")->currentText(), QStringLiteral("DAY-BOARDERS"));
        QVERIFY(!child<QPushButton>(f, "cmdSave")->isEnabled());

        f.clickStart();
        QVERIFY(msgs->sawText(QStringLiteral("Please Select Class")));
        choose(cls, QStringLiteral("CLASS X - A"));
        QCOMPARE(paper->count(), 3);
        QCOMPARE(paper->itemText(0), QStringLiteral("ENGLISH"));
        paper->setEditText(QStringLiteral("ENGL")); // typed text that is no entry is no choice
        f.clickStart();
        QVERIFY(msgs->sawText(QStringLiteral("Please Select Paper")));
        // Neither refused start may leave the screen half started.
        QCOMPARE(f.state(), frmStudentMarks::State::Idle);

        choose(paper, QStringLiteral("HINDI"));
        f.clickStart();
        QCOMPARE(f.state(), frmStudentMarks::State::Started);
        QVERIFY(msgs->sawText(QStringLiteral("Sheet Loaded...")));
        // The same grid widget serves the whole life of the form, so this pointer stays good after
        // Save empties it and a new Start fills it.
        QTableWidget* g = f.grid();
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->item(0, 2)->text(), QStringLiteral("ANIL"));
        // Column 0 is a running number counted from 1, so the third row shows 3.
        QCOMPARE(g->item(2, 0)->text(), QStringLiteral("3"));
        QVERIFY(!(g->item(0, 2)->flags() & Qt::ItemIsEditable));
        // The class is locked while a sheet is loaded, so the rows on screen cannot come to belong
        // to another class than the one shown.
        QVERIFY(!cls->isEnabled());
        QCOMPARE(child<QPushButton>(f, "cmdClose")->text(), QStringLiteral("&Cancel"));

        // The key filter works in the marks columns only: the remark keeps every letter.
        QCOMPARE(typed(g, 4, "4z5"), QStringLiteral("45"));
        // Holds the space as well: a filter on this column would leave nothing of the text.
        QCOMPARE(typed(g, 10, "very good"), QStringLiteral("very good"));

        // Only the first student gets marks; the other two rows are left untouched on purpose, for
        // the count after the save.
        type(g, 0, 4, QStringLiteral("50"));
        type(g, 0, 5, QStringLiteral("10"));
        type(g, 0, 8, QStringLiteral("60"));
        type(g, 0, 10, QStringLiteral(" fine "));
        f.clickSave();
        QVERIFY(msgs->sawText(QStringLiteral("Result Saved...")));
        QCOMPARE(f.state(), frmStudentMarks::State::Idle);
        QCOMPARE(g->rowCount(), 0);
        // All three students get a row, those without any marks included.
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM MARKSHEET WHERE PAPER_ID = 2").toLongLong(), 3);
        // No cell was given this figure: it is worked out from the 50, 10 and 60 typed above, so
        // the check covers the calculation as well as the storing.
        QCOMPARE(Fx::scalar("SELECT FINAL_CMAIN FROM MARKSHEET WHERE SEM_ID = 11").toLongLong(), 54000);
        // The remark was typed as " fine " and is stored without the spaces around it.
        QCOMPARE(Fx::scalar("SELECT REMARKS FROM MARKSHEET WHERE SEM_ID = 11").toString(),
                 QStringLiteral("fine"));

        // Loaded again: the saved marks come back; Cancel drops what was typed.
        f.clickStart();
        // Class and paper were not chosen again: the selection outlives a save. The stored 5000
        // comes back as "50", without decimals.
        QCOMPARE(g->item(0, 4)->text(), QStringLiteral("50"));
        type(g, 0, 4, QStringLiteral("99"));
        f.clickClose();
        QCOMPARE(f.state(), frmStudentMarks::State::Idle);
        // Still the 50 saved before, in hundredths; the 99 never left the grid.
        QCOMPARE(Fx::scalar("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 11").toLongLong(), 5000);
    }

    // A marks cell typed with a figure too large to read (16 or 21 digits) is
    // refused as the edit box closes, with a message, and keeps what it held;
    // one that reached a cell otherwise is refused at Save: nothing thrown,
    // nothing stored.
    void marksTooLargeRefusedWhereTyped() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        frmStudentMarks f;
        choose(child<QComboBox>(f, "cboClass"), QStringLiteral("CLASS X - A"));
        choose(child<QComboBox>(f, "cboPaper"), QStringLiteral("HINDI"));
        f.clickStart();
        QTableWidget* g = f.grid();
        // The loops below read row 0 without checking its items, so an empty sheet has to stop the
        // test here.
        QVERIFY(g->rowCount() > 0);
        // Every marks column is tried with both lengths, so a column left out of the check would
        // show up.
        for (int column = frmStudentMarks::kMarksFirstColumn; column <= frmStudentMarks::kMarksLastColumn;
             ++column)
            for (const char* digits : {"1234567890123456", "123456789012345678901"}) {
                const QString before = g->item(0, column)->text();
                const QModelIndex index = g->model()->index(0, column);
                QStyleOptionViewItem option;
                // Made by hand rather than by the view, so the test decides when the edit ends.
                std::unique_ptr<QWidget> editor(
                    g->itemDelegate()->createEditor(g->viewport(), option, index));
                auto* e = qobject_cast<QLineEdit*>(editor.get());
                QVERIFY(e);
                QTest::keyClicks(e, QLatin1String(digits));
                QCOMPARE(e->text(), QLatin1String(digits)); // never cut to the box's width
                // Emptied before each attempt; otherwise the message of the previous round would
                // satisfy the wait below.
                msgs->shown.clear();
                // This is the call a view makes when an edit is committed, and the point at which
                // the figure is refused.
                g->itemDelegate()->setModelData(e, g->model(), index);
                QCOMPARE(g->item(0, column)->text(), before);
                // Waits with the event loop running, so the message may also come after
                // setModelData has returned.
                QTRY_VERIFY(!msgs->shown.empty());
                QCOMPARE(msgs->last()->text,
                         QStringLiteral("Marks can have at most 15 digits before the point: \"%1\" has more.")
                             .arg(QLatin1String(digits)));
            }
        // Marks past the bound of a paper's maximum are refused in the words of marks.
        for (const char* past : {"100000000.01", "999999999999999"}) {
            // The first figure is one hundredth over the bound. The second has exactly 15 digits,
            // so it passes the digit limit and is stopped by the bound alone. The message groups
            // digits the Indian way: 10,00,00,000.00 is 100000000.
            const QString before = g->item(0, frmStudentMarks::kMarksFirstColumn)->text();
            const QModelIndex index = g->model()->index(0, frmStudentMarks::kMarksFirstColumn);
            QStyleOptionViewItem option;
            std::unique_ptr<QWidget> editor(g->itemDelegate()->createEditor(g->viewport(), option, index));
            auto* e = qobject_cast<QLineEdit*>(editor.get());
            QTest::keyClicks(e, QLatin1String(past));
            msgs->shown.clear();
            g->itemDelegate()->setModelData(e, g->model(), index);
            QCOMPARE(g->item(0, frmStudentMarks::kMarksFirstColumn)->text(), before);
            QTRY_VERIFY(!msgs->shown.empty());
            QCOMPARE(msgs->last()->text, QStringLiteral("Marks can be at most 10,00,00,000.00."));
        }
        // Marks at the bound are marks a paper can have: taken by the cell.
        {
            // The bound itself is included: 100000000 is taken where 100000000.01 was not.
            const QModelIndex index = g->model()->index(0, frmStudentMarks::kMarksFirstColumn);
            QStyleOptionViewItem option;
            std::unique_ptr<QWidget> editor(g->itemDelegate()->createEditor(g->viewport(), option, index));
            auto* e = qobject_cast<QLineEdit*>(editor.get());
            QTest::keyClicks(e, QStringLiteral("100000000"));
            g->itemDelegate()->setModelData(e, g->model(), index);
            QCOMPARE(g->item(0, frmStudentMarks::kMarksFirstColumn)->text(), QStringLiteral("100000000"));
        }
        // Row 0 now holds a valid figure and row 1 one of 16 digits, put there past the editor's
        // check. Save has to find it on its own.
        type(g, 1, frmStudentMarks::kMarksFirstColumn, QStringLiteral("1234567890123456"));
        f.clickSave();
        // The screen stays started, so the user can correct the cell and save again.
        QCOMPARE(f.state(), frmStudentMarks::State::Started);
        QVERIFY(msgs->last()->text.startsWith(QStringLiteral("Marks can have at most 15 digits")));
        // The valid row 0 was not stored either: one bad cell holds back the whole sheet.
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM MARKSHEET WHERE PAPER_ID = 2").toLongLong(), 0);
    }

    void failuresKeepTheStoredMarks() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        // ANIL and BINA have stored marks and CHAND has none, so a save that went through would
        // change one row and add another.
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"10"}), Fx::row(Fx::kBina, {"20"})});
        frmStudentMarks f;
        choose(child<QComboBox>(f, "cboClass"), QStringLiteral("CLASS X - A"));
        choose(child<QComboBox>(f, "cboPaper"), QStringLiteral("ENGLISH"));
        f.clickStart();
        // The rows come from the students of the class, not from the stored marks: three rows for
        // two stored ones.
        QCOMPARE(f.grid()->rowCount(), 3);
        // A save that fails half-way: the screen stays started with the grid as typed.
        type(f.grid(), 0, 4, QStringLiteral("77"));
        // Column 1 carries the student's id. With ANIL's id in the third row too, the sheet names
        // one student twice for the same paper, and the save breaks on a row after the changed
        // one.
        f.grid()->item(2, 1)->setText(QString::number(Fx::kAnil));
        const auto shown = msgs->shown.size();
        f.clickSave();
        QCOMPARE(f.state(), frmStudentMarks::State::Started);
        QVERIFY(msgs->shown.size() > shown);
        QCOMPARE(f.grid()->item(0, 4)->text(), QStringLiteral("77"));
        // Still 10 marks, not the 77 of the first row: what was written before the failure is
        // undone.
        QCOMPARE(Fx::scalar("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 11").toLongLong(), 1000);
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM MARKSHEET").toLongLong(), 2);
        f.clickClose();

        // A load that fails leaves the screen idle, with nothing to save.
        db::Db::main().exec(QStringLiteral("ALTER TABLE MARKSHEET RENAME TO MARKSHEET_AWAY"));
        // With the table renamed the query for the marks fails. Class and paper are still chosen,
        // so Start gets past its own checks and as far as the load.
        f.clickStart();
        QCOMPARE(f.state(), frmStudentMarks::State::Idle);
        QCOMPARE(f.grid()->rowCount(), 0);
        QVERIFY(!child<QPushButton>(f, "cmdSave")->isEnabled());
        // Start stays available, so the load can be tried again.
        QVERIFY(child<QPushButton>(f, "cmdStart")->isEnabled());
    }

    // Takes Print through its outcomes: no term ticked, workbook written and opened, written but
    // not opened, no program to open it, and a path that cannot be written.
    void printExportsTheTickedTerms() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        Fx::saveAbcMarks();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
        frmStudentMarks f;
        QString opened;
        // Stands in for asking the user where to save, so no dialog blocks the run.
        f.setExportPathChooser([&] { return path; });
        bool opens = true;
        // Stands in for the program that would open the workbook. It notes the path, and on
        // failure gives the reason the form is to pass on.
        f.setOpener([&](const QString& p, QString* why) {
            opened = p;
            if (!opens)
                *why = QStringLiteral("No program on this computer opens .xlsx files.");
            return opens;
        });
        choose(child<QComboBox>(f, "cboClass"), QStringLiteral("CLASS X - A"));
        // No term ticked: nothing happens.
        f.clickPrint();
        QVERIFY(msgs->shown.empty());
        QVERIFY(!QFile::exists(path));
        child<QCheckBox>(f, "chkQ1")->setChecked(true);
        msgs->answers = {MessageService::Answer::Yes};
        QStringList captions;
        // Connected before the click, because the count runs while clickPrint is still working and
        // only the last title could be read afterwards.
        connect(&f, &QWidget::windowTitleChanged, this, [&captions](const QString& t) { captions << t; });
        f.clickPrint();
        QVERIFY(QFile::exists(path));
        // The caption counts the cells still to copy (header row included) down to 0.
        const int cells = (f.resultSheet().rows.size() + 1) * f.resultSheet().columnCount();
        const QString caption = QStringLiteral("Paperwise Attendance Sheet for Students...");
        // Three papers in one term give 18 columns, and three students with the header row give 4
        // rows: 72 cells. The titles are the plain caption, then 71 down to 0, then the plain
        // caption again, 74 in all.
        QCOMPARE(captions.size(), cells + 2);
        QCOMPARE(captions.first(), caption);
        QCOMPARE(captions.at(1), caption + QString::number(cells - 1));
        QCOMPARE(captions.at(cells), caption + QStringLiteral("0"));
        QCOMPARE(captions.last(), caption);
        QCOMPARE(f.windowTitle(), caption);
        // The prints below would otherwise add their own titles to the list.
        disconnect(&f, &QWidget::windowTitleChanged, this, nullptr);
        QCOMPARE(opened, path);
        QCOMPARE(f.resultSheet().rows.size(), 3);
        QCOMPARE(f.resultSheet().text(2, QStringLiteral("RESULT")), QStringLiteral("3rd Division"));
        // Answered No, the workbook is written and not opened.
        opened.clear();
        msgs->answers = {MessageService::Answer::No};
        // Writes over the workbook of the first print, since the chooser returns the same path.
        f.clickPrint();
        QVERIFY(opened.isEmpty());
        // No program opens it: the answer Yes is met with a message saying so
        // and where the workbook is, not with nothing.
        opens = false;
        msgs->answers = {MessageService::Answer::Yes};
        const int shownBefore = int(msgs->shown.size());
        f.clickPrint();
        // Two messages: the question whether to open the workbook, then the warning that nothing
        // could.
        QCOMPARE(int(msgs->shown.size()), shownBefore + 2);
        QCOMPARE(msgs->last()->title, QStringLiteral("Result Sheet"));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Warning);
        QVERIFY(
            msgs->last()->text.startsWith(QStringLiteral("No program on this computer opens .xlsx files.")));
        // The path is shown with the separators of the platform, so the test converts its own
        // before looking for it.
        QVERIFY(msgs->last()->text.contains(QDir::toNativeSeparators(path)));
        // A workbook that cannot be written is reported.
        f.setExportPathChooser([&] { return dir.filePath(QStringLiteral("no/such/folder/x.xlsx")); });
        f.clickPrint();
        QCOMPARE(msgs->last()->title, QStringLiteral("Result Sheet"));
        // Critical here, as no workbook exists; the warning above was for one that was written and
        // merely could not be opened.
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Critical);
    }

    // Takes one paper through its whole life: refused while incomplete, saved, shown again and
    // deleted, with a paper that has marks as the counter-example.
    void paperMaster() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        allowEverything();
        frmPaperMaster f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Papers/Subject Master..."));
        QCOMPARE(child<QWidget>(f, "lblCourse")->property("text").toString(), QStringLiteral("Class :"));
        QCOMPARE(f.existingList()->count(), 3);
        // The code is padded with spaces to eight characters: "1" is followed by seven, "12.5"
        // further down by four.
        QCOMPARE(f.existingList()->entryText(0), QStringLiteral("CLASS X - ENGLISH / 1       "));

        f.clickAdd();
        f.clickAdd(); // Save with nothing filled
        QCOMPARE(msgs->last()->text, QStringLiteral("Can't be Blank..."));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1005"));
        choose(f.comboField(QStringLiteral("cboCourse")), QStringLiteral("SPS - CLASS X"));
        // Choosing the class fills the list with its own sections, so the class has to be chosen
        // before the section.
        QCOMPARE(f.comboField(QStringLiteral("cboSemester"))->count(), 2);
        choose(f.comboField(QStringLiteral("cboSemester")), QStringLiteral("B"));
        f.textField(QStringLiteral("txtPaperName"))->setText(QStringLiteral("  science "));
        f.textField(QStringLiteral("txtPaperCode"))->setText(QStringLiteral("12.50"));
        // The refused save leaves the form as filled in: only the series and the fields not yet
        // touched are set afterwards.
        f.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Enter Paper/Subject Series"));
        f.textField(QStringLiteral("txtSeries"))->setText(QStringLiteral(" S2 "));
        choose(f.comboField(QStringLiteral("cboOptional")), QStringLiteral("Yes"));
        choose(f.comboField(QStringLiteral("cboSession")), QStringLiteral("2024-25"));
        choose(f.comboField(QStringLiteral("cboElective")), QStringLiteral("No"));
        f.textField(QStringLiteral("txtMaxMarks"))->setText(QStringLiteral("80.5"));
        f.textField(QStringLiteral("txtMinClasses"))->setText(QString());
        // Called directly, not through the button, because its result tells whether the save went
        // through.
        QVERIFY(f.onSave());
        db::SqlQuery q(QStringLiteral("SELECT * FROM PAPER_MASTER WHERE PAPER_ID = 4"));
        q.exec();
        QVERIFY(q.next());
        // Typed as "  science ": trimmed and put in capitals.
        QCOMPARE(q.text("PAPER_NAME"), QStringLiteral("SCIENCE"));
        QCOMPARE(q.value("PAPER_CODE_NUM").toDouble(), 12.5);
        QCOMPARE(q.text("PAPER_SERIES1"), QStringLiteral("S2"));
        QCOMPARE(q.integer("SEMESTER_ID"), Fx::kSecB);
        // The Yes of cboOptional is stored as the number 1, while the No of cboElective is kept as
        // its text in PAPER_SERIES3.
        QCOMPARE(q.integer("QUALIFYING"), 1);
        QCOMPARE(q.text("PAPER_SESSION"), QStringLiteral("2024-25"));
        QCOMPARE(q.text("PAPER_SERIES3"), QStringLiteral("No"));
        // 80.5 marks in hundredths.
        QCOMPARE(q.integer("MAX_MARKS"), 8050);
        // A box left empty reads back as 0.
        QCOMPARE(q.integer("MIN_CLASSES"), 0);
        QCOMPARE(f.existingList()->count(), 4);
        // row() takes the paper's id, not a position. The new entry's place in the list depends on
        // the sorting, so it is looked up.
        QVERIFY(f.existingList()->row(4) >= 0);
        QCOMPARE(f.existingList()->entryText(f.existingList()->row(4)),
                 QStringLiteral("CLASS X - SCIENCE / 12.5    "));

        // Shown again: the class's own sections and the paper's values.
        QVERIFY(f.chooseEntry(4));
        QCOMPARE(f.fieldText(QStringLiteral("cboSemester")), QStringLiteral("B"));
        QCOMPARE(f.fieldText(QStringLiteral("txtPaperCode")), QStringLiteral("12.5"));
        QCOMPARE(f.fieldText(QStringLiteral("cboOptional")), QStringLiteral("Yes"));
        QCOMPARE(f.fieldText(QStringLiteral("txtMaxMarks")), QStringLiteral("80.5"));

        // A paper with marks stays.
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"10"})});
        QVERIFY(f.chooseEntry(Fx::kEnglish));
        msgs->answers = {MessageService::Answer::Yes};
        // The deletion is confirmed with Yes and refused all the same, because MARKSHEET now has a
        // row for this paper.
        QVERIFY(!f.onDelete());
        QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1003"));
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM PAPER_MASTER").toLongLong(), 4);
        QVERIFY(f.chooseEntry(4));
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(f.onDelete());
        // After a deletion that succeeds the question is still the last message: nothing more is
        // reported.
        QCOMPARE(msgs->shown[msgs->shown.size() - 1].text,
                 QStringLiteral("Are you sure to Delete this Paper/Subject"));
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM PAPER_MASTER").toLongLong(), 3);
    }

    void paperMasterWithoutSessions() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        // A school with no session yet: its enrolments name none.
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET SESSION_ID = NULL");
        // The enrolments were cleared first, so none is left pointing at a session that is gone.
        Fx::run("DELETE FROM SESSION_MASTER");
        // The message comes while the form is being built, which is why the guard has to exist by
        // now.
        frmPaperMaster f;
        QVERIFY(msgs->sawText(QStringLiteral("Please update Session Master")));
        // Opening ends at the message: classes, sections and papers stay empty.
        QVERIFY(Fx::scalar("SELECT COUNT(*) FROM COURSE_MASTER").toLongLong() > 0);
        // Both tables do have rows, so the empty lists below come from opening having stopped and
        // not from missing data.
        QVERIFY(Fx::scalar("SELECT COUNT(*) FROM PAPER_MASTER").toLongLong() > 0);
        for (const char* list : {"cboSession", "cboCourse", "cboSemester"})
            QVERIFY2(f.comboField(QLatin1String(list))->count() == 0, list);
        QCOMPARE(f.existingList()->count(), 0);
        // These two entries do not depend on the loading that was cut short.
        QCOMPARE(f.comboField(QStringLiteral("cboElective"))->count(), 2);
        test::screenShot(f, "frmPaperMaster-nosession", QSize(700, 500));
    }

    void examMaster() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        allowEverything();
        frmExamMaster f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Tests/Exams..."));
        QCOMPARE(f.existingList()->count(), 0);
        f.clickAdd();
        f.textField(QStringLiteral("txtPaperName"))->setText(QStringLiteral("half yearly"));
        // The second press saves, as on the paper screen; with a name but no code it is refused
        // and nothing is stored.
        f.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Enter Exam Code"));
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM EXAM_MASTER").toLongLong(), 0);
        f.textField(QStringLiteral("txtPaperCode"))->setText(QStringLiteral("007"));
        // Entered again with spaces around it, to see them trimmed as well as the name put in
        // capitals.
        f.textField(QStringLiteral("txtPaperName"))->setText(QStringLiteral("  half yearly "));
        f.textField(QStringLiteral("txtMaxMarks"))->setText(QStringLiteral("100"));
        f.textField(QStringLiteral("txtMinMarks"))->setText(QStringLiteral("33.5"));
        QVERIFY(f.onSave());
        db::SqlQuery q(QStringLiteral("SELECT * FROM EXAM_MASTER"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer("EXAM_ID"), 1);
        QCOMPARE(q.value("EXAM_CODE").toDouble(), 7.0);
        // The code is kept as a number and as text, and both lose the leading zeros: "007" becomes
        // 7 and "7".
        QCOMPARE(q.text("EXAM_CODE_TXT"), QStringLiteral("7"));
        QCOMPARE(q.text("EXAM_NAME"), QStringLiteral("HALF YEARLY"));
        QCOMPARE(q.integer("MAX_MARKS"), 10000);
        // In this table QUALIFYING holds the minimum marks, 33.5 in hundredths; in PAPER_MASTER
        // the column of that name holds the Yes or No of cboOptional.
        QCOMPARE(q.integer("QUALIFYING"), 3350);
        QCOMPARE(f.existingList()->entryText(0), QStringLiteral("HALF YEARLY"));

        // An exam with results stays.
        Fx::run("INSERT INTO STUDENT_MARKS (STUDENT_MARKS_ID, SEM_ID, PAPER_ID, SEMESTER_ID, SESSION_ID, "
                "EXAM_ID) "
                "VALUES (1, 11, 1, 1, 1, 1)");
        QVERIFY(f.chooseEntry(1));
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(!f.onDelete());
        QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        // With the result gone the same exam can be deleted, so it was that row alone that held
        // it.
        Fx::run("DELETE FROM STUDENT_MARKS");
        QVERIFY(f.chooseEntry(1));
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(f.onDelete());
        QCOMPARE(Fx::scalar("SELECT COUNT(*) FROM EXAM_MASTER").toLongLong(), 0);
    }
};

// The forms are widgets and need a QApplication, which the guiless variant of this macro would not
// create.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
