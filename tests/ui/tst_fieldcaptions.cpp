// A text too long for its column is refused naming the field that holds it,
// by its caption, whichever way the form lays its label beside it; with no
// such field the refusal still names the width.
#include "fixtures/TestDb.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TextWidths.h"
#include "platform/ui/FieldCaptions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
using db::DbError;

namespace {

using Build = std::function<void(QWidget& form, const QString& text)>;

// Saves `text` as a caste's name and returns the refusal's message.
QString refusalOf(const QString& text) {
    try {
        // The fixed id can serve every call because a refused insert leaves no row; once a text
        // was stored, a second try could meet that row.
        db::SqlQuery::run(QStringLiteral("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (:id, :n)"),
                          {{QStringLiteral(":id"), 950}, {QStringLiteral(":n"), text}});
    } catch (const DbError& e) {
        // Only the too-long refusal comes back bare. Another database error gets a prefix, so the
        // comparison fails and shows what really went wrong.
        if (e.number() == db::kDbValueTooLong)
            return e.description();
        return QStringLiteral("another failure: ") + e.description();
    }
    return QStringLiteral("stored");
}

} // namespace

// QTest carries the `build` column in a QVariant, which needs the type declared. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

class TestFieldCaptions : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    // The column's width as the database gives it; the test texts are sized from it, so they stay
    // too long if the column is widened.
    int m_width = 0;

private slots:
    void initTestCase() {
        m_db = std::make_unique<test::TestDb>();
        ui::installFieldCaptionLookup();
        m_width =
            db::TextWidths::width(m_db->db(), QStringLiteral("CAST_MASTER"), QStringLiteral("CAST_NAME"));
        // A failure here makes QTest skip the test functions, which could not build a meaningful
        // text without a width.
        QVERIFY(m_width > 0);
    }
    void cleanupTestCase() { m_db.reset(); }

    void refusalNamesTheCaption_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("caption");
        QTest::newRow("form layout") << Build([](QWidget& f, const QString& text) {
            auto* l = new QFormLayout(&f);
            l->addRow(QStringLiteral("Code :"), new QLineEdit(QStringLiteral("A1"), &f));
            // The field holds the text in lower case while the capitals are saved, so the match
            // has to ignore case. The mnemonic "&" is dropped from the caption, the colon is kept.
            l->addRow(QStringLiteral("Ca&ste Name :"), new QLineEdit(text.toLower(), &f));
        }) << QStringLiteral("Caste Name :");
        QTest::newRow("grid layout, label columns away") << Build([](QWidget& f, const QString& text) {
            auto* g = new QGridLayout(&f);
            g->addWidget(new QLabel(QStringLiteral("Remark :"), &f), 0, 0);
            // Column 1 is left empty between label and field, and the text has blanks before it
            // and a line break after it, which must not hinder the match.
            g->addWidget(new QPlainTextEdit(QStringLiteral("  ") + text + QStringLiteral("\n"), &f), 0, 2);
            g->addWidget(new QLabel(QStringLiteral("Other :"), &f), 1, 0);
            g->addWidget(new QLineEdit(&f), 1, 1);
        }) << QStringLiteral("Remark :");
        QTest::newRow("row of a box layout, in a nested layout")
            << Build([](QWidget& f, const QString& text) {
                   auto* v = new QVBoxLayout(&f);
                   auto* h = new QHBoxLayout;
                   v->addLayout(h);
                   h->addWidget(new QLabel(QStringLiteral("Father's Name :"), &f));
                   // The spacing is a layout item of its own, so the label is not the item
                   // directly before the field.
                   h->addSpacing(8);
                   h->addWidget(new QLineEdit(text, &f));
               })
            << QStringLiteral("Father's Name :");
        QTest::newRow("buddy label") << Build([](QWidget& f, const QString& text) {
            auto* e = new QLineEdit(text, &f);
            auto* l = new QLabel(QStringLiteral("&Address :"), &f);
            // The label stands below its field here, so the buddy link is what ties the two
            // together.
            l->setBuddy(e);
            auto* v = new QVBoxLayout(&f);
            v->addWidget(e);
            v->addWidget(l);
        }) << QStringLiteral("Address :");
        QTest::newRow("placed by position, no layout") << Build([](QWidget& f, const QString& text) {
            auto* far = new QLabel(QStringLiteral("Session :"), &f);
            // Both labels share the field's height on its left: this one ends 80 pixels before the
            // field's left edge at 140, the next one 10, and the nearer must win.
            far->setGeometry(0, 10, 60, 20);
            auto* near = new QLabel(QStringLiteral("Guardian :"), &f);
            near->setGeometry(70, 10, 60, 20);
            (new QLineEdit(text, &f))->setGeometry(140, 8, 200, 24);
            (new QLabel(QStringLiteral("Below :"), &f))->setGeometry(70, 60, 60, 20);
        }) << QStringLiteral("Guardian :");
        QTest::newRow("editable list") << Build([](QWidget& f, const QString& text) {
            auto* c = new QComboBox(&f);
            // The text sits in the combo box's inner line edit, while the form's label belongs to
            // the combo box itself.
            c->setEditable(true);
            c->setEditText(text);
            auto* l = new QFormLayout(&f);
            l->addRow(QStringLiteral("Caste :"), c);
        }) << QStringLiteral("Caste :");
        QTest::newRow("grid cell") << Build([](QWidget& f, const QString& text) {
            auto* g = new QTableWidget(2, 2, &f);
            g->setHorizontalHeaderLabels({QStringLiteral("Head"), QStringLiteral("Particulars")});
            g->setItem(1, 1, new QTableWidgetItem(text));
            (new QVBoxLayout(&f))->addWidget(g);
        }) << QStringLiteral("Particulars, line 2");
        QTest::newRow("grid cell, the grid naming its rows by a column")
            << Build([](QWidget& f, const QString& text) {
                   auto* g = new QTableWidget(2, 2, &f);
                   g->setHorizontalHeaderLabels({QStringLiteral("EMPLOYEE"), QStringLiteral("PFX")});
                   g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("RAJ")));
                   g->setItem(1, 0, new QTableWidgetItem(QStringLiteral("ANITA")));
                   g->setItem(1, 1, new QTableWidgetItem(text));
                   // With column 0 naming the rows, the text in row 1 is told by that row's
                   // "ANITA" and no longer by a line number.
                   ui::nameGridRowsBy(g, 0);
                   (new QVBoxLayout(&f))->addWidget(g);
               })
            << QStringLiteral("PFX of ANITA");
        QTest::newRow("grid cell under a row heading") << Build([](QWidget& f, const QString& text) {
            auto* g = new QTableWidget(2, 1, &f);
            g->setHorizontalHeaderLabels({QStringLiteral("Remark")});
            g->setVerticalHeaderLabels({QStringLiteral("July"), QStringLiteral("August")});
            g->setItem(1, 0, new QTableWidgetItem(text));
            (new QVBoxLayout(&f))->addWidget(g);
        }) << QStringLiteral("Remark of August");
    }
    void refusalNamesTheCaption() {
        QFETCH(Build, build);
        QFETCH(QString, caption);
        const QString text(m_width + 5, QLatin1Char('K'));
        // A new form for each row, so no field of an earlier layout still holds the same text.
        QWidget form;
        build(form, text);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(refusalOf(text), DbError::userMessage(db::kDbValueTooLong, m_width, caption));
        // The comparison above builds its expected text with userMessage too; this line and the
        // next check that the caption and the width really appear in it.
        QVERIFY(refusalOf(text).contains(QStringLiteral("\"%1\"").arg(caption)));
        QVERIFY(refusalOf(text).contains(QString::number(m_width)));
    }

    // No open field holds the text (it was worked out, not typed): the
    // refusal names the width alone, and nothing is stored.
    void withoutFieldTheWidthAlone() {
        QWidget form;
        auto* l = new QFormLayout(&form);
        l->addRow(QStringLiteral("Caste Name :"), new QLineEdit(QStringLiteral("GENERAL"), &form));
        form.show();
        // One character over is the shortest text refused: with a width of 30 it would be 31
        // letters.
        const QString text(m_width + 1, QLatin1Char('Z'));
        QCOMPARE(refusalOf(text), DbError::userMessage(db::kDbValueTooLong, m_width));
        // The rows of the test above use the same id and database, so a text stored there would be
        // counted here as well.
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CAST_MASTER WHERE CAST_ID = 950"))
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestFieldCaptions)
#include "tst_fieldcaptions.moc"
