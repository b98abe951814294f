// Every float read in the sources is one of the reads listed here. A typed
// figure becomes a double only where the database keeps it as a
// floating-point number: each such read names the DOUBLE PRECISION column it
// feeds, and that column must be one in schema/*.sql. Every other float read
// reads a stored or computed value, never typed text, and says what it
// reads. A read not in the lists fails, and so does an entry that matches no
// read any more. (The database and report layers read stored values and
// layouts only and are left out.)
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QString root() {
    return qEnvironmentVariable("TELVO_SOURCE_DIR");
}

// A float read of typed text: the file, a piece of its line, and the
// floating-point columns ("TABLE.COLUMN", blank between) it feeds.
struct TypedRead {
    const char* file;
    const char* line;
    const char* columns;
};

const TypedRead kTypedReads[] = {
    // A master field kept as a floating-point number: the exam and paper codes.
    {"src/platform/ui/MasterScreen.cpp", "return floatColumnNumber(text);",
     "EXAM_MASTER.EXAM_CODE PAPER_MASTER.PAPER_CODE_NUM"},
    {"src/library/StudentMembershipScreen.cpp", ": ui::floatColumnNumber(m_number->text());",
     "STUDENT_LIB_REG.LIB_REG_NO"},
    {"src/library/MembershipWriter.cpp", "floatColumnNumber(number) == 0", "STUDENT_LIB_REG.LIB_REG_NO"},
    {"src/library/StaffMembership.cpp", "ui::floatColumnNumber(r.number);", "EMPLOYEE_LIB_REG.LIB_REG_NO"},
    {"src/library/StaffMembership.cpp", "std::isfinite(ui::floatColumnNumber(r.number))",
     "EMPLOYEE_LIB_REG.LIB_REG_NO"},
    {"src/library/frmStudentBookIssue.cpp", "ui::floatColumnNumber(t) >= 1",
     "STUDENT_BOOK_ISSUE.DAYS_ISSUE EMPLOYEE_BOOK_ISSUE.DAYS_ISSUE"},
    {"src/library/frmStudentBookIssue.cpp", ": ui::floatColumnNumber(m_days->text());",
     "STUDENT_BOOK_ISSUE.DAYS_ISSUE EMPLOYEE_BOOK_ISSUE.DAYS_ISSUE"},
    {"src/students/DocumentChecklist.cpp", "return QVariant(floatColumnNumber(text(cell)));",
     "STUDENT_DOCS.CLST_ID STUDENT_DOCS.PASS_YR STUDENT_DOCS.MARKS STUDENT_DOCS.OUT_OF "
     "STUDENT_DOCS.MARKS_PER"},
    // The return reads the loan's days as shown, for the days late.
    {"src/library/frmStudentBookReturn.cpp", "ui::floatColumnNumber(m_days->text())",
     "STUDENT_BOOK_ISSUE.OTHER_FINE EMPLOYEE_BOOK_ISSUE.OTHER_FINE"},
    {"src/requisitions/Requisitions.cpp", "floatColumnNumber(r.formNo)",
     "STUDENT_REQUISITION.REQUISITION_NO STAFF_REQUISITION.REQUISITION_NO"},
    {"src/students/frmStudentTC.cpp", "floatColumnNumber(text(\"txtTCNumber\")) > 0", "STUDENT_TC.TC_NO"},
    {"src/students/AdmissionStore.cpp", "floatColumnNumber(f.instalments)",
     "STUDENT_MASTER.TOTAL_INSTALLMENTS STUDENT_FEE_CHART.INSTALLMENT_NO"},
    {"src/students/AdmissionStore.cpp", "floatColumnNumber(typedReg)",
     "STUDENT_MASTER.REG_NO_NUM STUDENT_SEM_DETAILS.REG_NO_NUM"},
    {"src/students/AdmissionStore.cpp", "floatColumnNumber(f.formNo)", "STUDENT_MASTER.FORM_NO"},
    {"src/students/AdmissionStore.cpp", "floatColumnNumber(f.tcNumber)", "STUDENT_MASTER.TC_NUMBER"},
    {"src/students/Readmission.cpp", "floatColumnNumber(rf.instalments)",
     "STUDENT_MASTER.TOTAL_INSTALLMENTS STUDENT_FEE_CHART.INSTALLMENT_NO"},
    {"src/students/ProvisionalAdmission.cpp", "floatColumnNumber(f.instalments)",
     "STUDENT_MASTER.TOTAL_INSTALLMENTS STUDENT_FEE_CHART.INSTALLMENT_NO"},
    {"src/students/ProvisionalAdmission.cpp", "floatColumnNumber(row.value(0))", "STUDENT_DOCS.CLST_ID"},
    {"src/students/ProvisionalAdmission.cpp", "floatColumnNumber(typedReg)",
     "STUDENT_MASTER.REG_NO_NUM STUDENT_SEM_DETAILS.REG_NO_NUM"},
    {"src/students/ProvisionalAdmission.cpp", "floatColumnNumber(f.formNo)", "STUDENT_MASTER.FORM_NO"},
    {"src/students/ProvisionalAdmission.cpp", "floatColumnNumber(typed)}", "STUDENT_MASTER.FORM_NO"},
    // The documents grid's percentage, from its marks and out-of cells.
    {"src/students/DocumentChecklist.cpp", "floatColumnNumber(outOf)", "STUDENT_DOCS.OUT_OF"},
    {"src/students/DocumentChecklist.cpp", "floatColumnNumber(marks)", "STUDENT_DOCS.MARKS"},
    // The vehicle schedule's passengers and presence, one reader for the grid and the boxes.
    {"src/transport/Transport.cpp", "floatColumnNumber(passengersText(typed).value_or(QString()))",
     "VEHICLE_SCHEDULE.Qty VEHICLE_SCHEDULE.ACTUAL_QTY"},
};

// A float read of a stored or computed value: the file, a piece of its
// line, and what it reads.
struct OtherRead {
    const char* file;
    const char* line;
    const char* reads;
};

const OtherRead kOtherReads[] = {
    {"src/library/StudentMembershipScreen.cpp", "m_storedNumber.toDouble()", "the stored LIB_REG_NO"},
    {"src/library/frmStudentBookIssue.cpp", "m_storedDays.toDouble()", "the stored DAYS_ISSUE"},
    {"src/students/TransferCertificate.cpp", "tcNo.toDouble()", "the TC_NO just stored"},
    {"src/students/AdmissionStore.cpp", "masterReg.toDouble()", "the REG_NO_NUM being stored"},
    {"src/platform/core/TypedText.cpp", "leadingNumberText(text).toDouble()",
     "the digits the figure reader found: the reader the typed reads above call"},
    {"src/platform/core/TypedText.cpp", "shortestNumberText(value.toDouble())",
     "a stored floating-point or whole-number column, shown"},
    {"src/platform/ui/FigureBox.cpp", "shortestNumberText(digits.toDouble())",
     "the digits the figure reader found, shown as the double a floating-point column keeps of them"},
    {"src/platform/ui/StudentChecks.cpp", "text.toDouble(&isNumber)", "the stored STUDENT_MASTER.TC_NUMBER"},
    {"src/hr/muster/MusterPrint.cpp", "Millionths::fromVariant(v).toDouble()",
     "a stored muster figure, printed"},
    {"src/library/MembershipWriter.cpp", "q.value(QStringLiteral(\"LIB_REG_NO\")).toDouble()",
     "the stored LIB_REG_NO"},
    {"src/library/StudentLoanWriter.cpp", "row.value(QStringLiteral(\"DAYS_ISSUE\")).toDouble()",
     "the stored DAYS_ISSUE"},
    {"src/exams/ResultSheetExport.cpp", "cell.text.toDouble(&isNumber)",
     "a computed result sheet's cell, exported"},
    {"src/students/TransferCertificate.cpp", "q.value(QStringLiteral(\"TC_NO\")).toDouble()",
     "the stored TC_NO"},
    {"src/students/TransferCertificate.cpp", "q.value(QStringLiteral(\"FAILED_NO\")).toDouble()",
     "the stored FAILED_NO"},
    {"src/students/AdmissionStore.cpp", "st.value(QStringLiteral(\"REG_NO_NUM\")).toDouble()",
     "the stored REG_NO_NUM"},
    {"src/students/AdmissionStore.cpp", "numberText(formNo.toDouble())", "the stored FORM_NO"},
    {"src/students/AdmissionStore.cpp", "numberText(regNum.toDouble())", "the stored REG_NO_NUM"},
    {"src/students/AdmissionStore.cpp", "numberText(count.toDouble())", "the stored TOTAL_INSTALLMENTS"},
    {"src/students/DocumentChecklist.cpp", "numberText(v.toDouble())", "a stored STUDENT_DOCS figure"},
    {"src/students/Readmission.cpp", "q.value(QStringLiteral(\"REG_NO_NUM\")).toDouble()",
     "the stored REG_NO_NUM"},
    {"src/students/Readmission.cpp", "numberText(count.toDouble())", "the stored TOTAL_INSTALLMENTS"},
    {"src/students/Readmission.cpp", "former.value(QStringLiteral(\"REG_NO_NUM\")).toDouble()",
     "the stored REG_NO_NUM"},
    {"src/students/ProvisionalAdmission.cpp", "student.value(QStringLiteral(\"REG_NO_NUM\")).toDouble()",
     "the stored REG_NO_NUM"},
    {"src/students/ProvisionalAdmission.cpp", "numberText(v.toDouble())", "a stored STUDENT_DOCS figure"},
    {"src/students/ProvisionalAdmission.cpp", "numberText(formNo.toDouble())", "the stored FORM_NO"},
    {"src/transport/Transport.cpp", "q.value(QStringLiteral(\"Qty\")).toDouble()", "the stored Qty"},
    {"src/transport/frmVehicleSchedule.cpp", "return stored.toDouble();",
     "the stored Qty or ACTUAL_QTY a count cell still shows"},
    {"src/transport/Transport.cpp", "q.value(QStringLiteral(\"ACTUAL_QTY\")).toDouble()",
     "the stored ACTUAL_QTY"},
    {"src/setup/BackupFile.cpp", "v.toDouble()", "a stored value read for a backup"},
    {"src/setup/BackupFile.cpp", "out.f64(r.value.toDouble());", "a stored value written to a backup"},
    {"src/setup/BackupFile.cpp", "r.value.toDouble(), 0, 'g', 17", "a backup's value, named in a message"},
    {"src/setup/BackupFile.cpp", "r.value.toString().toDouble(&ok)", "a backup's value read back"},
    {"src/setup/BackupFile.cpp", "d = r.value.toDouble();", "a backup's stored number read back"},
};

// The floating-point readers: QString's, QVariant's and C's conversions, and
// the program's reader of typed text for floating-point columns (and the
// name of the double reader it replaced, should it come back).
const QRegularExpression& floatRead() {
    static const QRegularExpression re(QStringLiteral(
        R"(\.to(Double|Float)\s*\(|\b(strto[dfl]|strtod_l|strtold|atof|sscanf|std::sto(d|f|ld)|floatColumnNumber|leadingNumber)\s*\()"));
    return re;
}

// The line without a trailing comment (the sources keep "//" out of their strings
// but for "://" and "//" inside quotes, which stay).
QString code(const QString& line) {
    bool quoted = false;
    for (int i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == QLatin1Char('"') && (i == 0 || line[i - 1] != QLatin1Char('\\')))
            quoted = !quoted;
        if (!quoted && line[i] == QLatin1Char('/') && line[i + 1] == QLatin1Char('/'))
            return line.left(i);
    }
    return line;
}

struct Found {
    QString file;
    int lineNo = 0;
    QString text;
};

// Every code line (trailing comment left out, trimmed) of the sources outside
// the database and report layers, which read and write stored values only,
// that `keep` keeps.
template <typename Keep> QList<Found> codeLines(const QString& base, Keep keep) {
    QList<Found> out;
    QDirIterator it(base + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(base).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("src/platform/db/")) ||
            rel.startsWith(QLatin1String("src/platform/report/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        while (!f.atEnd()) {
            const QString c = code(QString::fromUtf8(f.readLine())).trimmed();
            ++n;
            if (keep(c))
                out << Found{rel, n, c};
        }
    }
    return out;
}

// Every float read of the sources outside the database and report layers.
QList<Found> floatReads(const QString& base) {
    return codeLines(base, [](const QString& c) {
        // The reader's own declaration and definition left out.
        return floatRead().match(c).hasMatch() &&
               !c.startsWith(QLatin1String("double floatColumnNumber(const QString&"));
    });
}

// The floating-point columns of the schema, as "TABLE.COLUMN" in capitals.
QSet<QString> floatColumns(const QString& base) {
    QSet<QString> out;
    QDirIterator it(base + QStringLiteral("/schema"), {QStringLiteral("*.sql")}, QDir::Files);
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral(R"(^\s*(\w+)\s+DOUBLE PRECISION\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString current;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            if (const auto m = table.match(line); m.hasMatch())
                current = m.captured(1).toUpper();
            else if (const auto c = column.match(line); c.hasMatch() && !current.isEmpty())
                out.insert(current + QLatin1Char('.') + c.captured(1).toUpper());
        }
    }
    return out;
}

// A value that is no number, written in the code: the C and Qt names of a
// NaN or an infinity, and the words a text could hold for one. Only the
// display of a stored value knows them (shortestNumberText writes the names
// a stored NaN or infinity shows as); no reader of typed text may make one.
const QRegularExpression& nonNumber() {
    static const QRegularExpression re(QStringLiteral(
        R"(numeric_limits\s*<\s*(double|float|long double)\s*>\s*::\s*(infinity|quiet_NaN|signaling_NaN)|)"
        R"(\b(qInf|qQNaN|qSNaN|std::nan|nanf?|std::strtod)\s*\(|\b(HUGE_VALF?|INFINITY|NAN)\b|)"
        R"x("[-+]?(Infinity|NaN|inf|nan|INF|NAN|infinity)")x"));
    return re;
}

// The places allowed to name one: the file and a piece of the line.
const struct {
    const char* file;
    const char* line;
} kNonNumberNames[] = {
    {"src/platform/core/TypedText.cpp", "const QString kNaN = QStringLiteral(\"NaN\");"},
    {"src/platform/core/TypedText.cpp", "const QString kInfinity = QStringLiteral(\"Infinity\");"},
    {"src/platform/core/TypedText.cpp", "const QString kMinusInfinity = QStringLiteral(\"-Infinity\");"},
    // The stored forms a number box recognises to keep them when left untouched.
    {"src/students/FieldRules.cpp", "for (double v : {std::nan(\"\"), HUGE_VAL, -HUGE_VAL})"},
};

// Every line of the sources (outside the database and report layers) that
// names a value that is no number.
QList<Found> nonNumberNames(const QString& base) {
    return codeLines(base, [](const QString& c) { return nonNumber().match(c).hasMatch(); });
}

// Which entries a found read matches: the typed reads' and the others'.
bool listed(const Found& r, QSet<int>& typedUsed, QSet<int>& otherUsed) {
    bool any = false;
    for (int i = 0; i < int(std::size(kTypedReads)); ++i)
        if (r.file == QLatin1String(kTypedReads[i].file) &&
            r.text.contains(QLatin1String(kTypedReads[i].line))) {
            typedUsed.insert(i);
            any = true;
        }
    for (int i = 0; i < int(std::size(kOtherReads)); ++i)
        if (r.file == QLatin1String(kOtherReads[i].file) &&
            r.text.contains(QLatin1String(kOtherReads[i].line))) {
            otherUsed.insert(i);
            any = true;
        }
    return any;
}

} // namespace

class TestFloatReads : public QObject {
    Q_OBJECT

private slots:
    // Every typed read names columns the schema keeps as floating-point numbers.
    void typedReadsFeedFloatColumns() {
        const QSet<QString> columns = floatColumns(root());
        QVERIFY2(columns.contains(QStringLiteral("STUDENT_BOOK_ISSUE.DAYS_ISSUE")),
                 "the schema was not read");
        QVERIFY(!columns.contains(QStringLiteral("STUDENT_MASTER.INCOME")));
        QStringList wrong;
        for (const TypedRead& t : kTypedReads) {
            const QStringList named =
                QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (named.isEmpty())
                wrong << QStringLiteral("%1: \"%2\" names no column")
                             .arg(QLatin1String(t.file), QLatin1String(t.line));
            for (const QString& c : named)
                if (!columns.contains(c.toUpper()))
                    wrong << QStringLiteral("%1: \"%2\" feeds %3, no floating-point column")
                                 .arg(QLatin1String(t.file), QLatin1String(t.line), c);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every float read of the sources is listed, and every entry still matches one.
    void everyFloatReadListed() {
        const QList<Found> reads = floatReads(root());
        QVERIFY2(!reads.isEmpty(), "the sources were not read");
        QSet<int> typedUsed, otherUsed;
        QStringList unlisted;
        for (const Found& r : reads)
            if (!listed(r, typedUsed, otherUsed))
                unlisted << QStringLiteral("%1:%2: %3").arg(r.file).arg(r.lineNo).arg(r.text);
        QVERIFY2(unlisted.isEmpty(),
                 qPrintable(QStringLiteral("float reads that feed no listed floating-point column:\n") +
                            unlisted.join(QLatin1Char('\n'))));
        QStringList stale;
        for (int i = 0; i < int(std::size(kTypedReads)); ++i)
            if (!typedUsed.contains(i))
                stale << QStringLiteral("%1: \"%2\"")
                             .arg(QLatin1String(kTypedReads[i].file), QLatin1String(kTypedReads[i].line));
        for (int i = 0; i < int(std::size(kOtherReads)); ++i)
            if (!otherUsed.contains(i))
                stale << QStringLiteral("%1: \"%2\"")
                             .arg(QLatin1String(kOtherReads[i].file), QLatin1String(kOtherReads[i].line));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("listed reads no longer in the sources:\n") +
                                             stale.join(QLatin1Char('\n'))));
    }

    // No code but the display of a stored value names a NaN or an infinity:
    // a typed text never becomes one, whichever reader it goes through (the
    // words "Infinity", "NaN", "inf" are texts without a number, read as 0).
    void onlyStoredValuesAreNoNumbers() {
        QStringList found;
        QSet<int> used;
        for (const Found& r : nonNumberNames(root())) {
            bool allowed = false;
            for (int i = 0; i < int(std::size(kNonNumberNames)); ++i)
                if (r.file == QLatin1String(kNonNumberNames[i].file) &&
                    r.text.contains(QLatin1String(kNonNumberNames[i].line))) {
                    used.insert(i);
                    allowed = true;
                }
            if (!allowed)
                found << QStringLiteral("%1:%2: %3").arg(r.file).arg(r.lineNo).arg(r.text);
        }
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("a NaN or an infinity made outside the display of "
                                           "stored values:\n") +
                            found.join(QLatin1Char('\n'))));
        QCOMPARE(used.size(), int(std::size(kNonNumberNames)));
    }
    void findsEveryNonNumber_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("named");
        QTest::newRow("limits") << "return std::numeric_limits<double>::infinity();" << true;
        QTest::newRow("NaN limits") << "x = std::numeric_limits< double >::quiet_NaN();" << true;
        QTest::newRow("Qt") << "x = qInf();" << true;
        QTest::newRow("C macro") << "x = INFINITY;" << true;
        QTest::newRow("word compared") << "if (t == QLatin1String(\"Infinity\"))" << true;
        QTest::newRow("small word") << "if (t == \"nan\")" << true;
        QTest::newRow("isnan") << "if (std::isnan(d))" << false;
        QTest::newRow("comment") << "x = 1; // not \"Infinity\"" << false;
    }
    void findsEveryNonNumber() {
        QFETCH(QString, line);
        QFETCH(bool, named);
        QCOMPARE(nonNumber().match(code(line)).hasMatch(), named);
    }

    // The check finds the readers however they are written, and leaves comments alone.
    void findsEveryReader_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::newRow("QString") << "const double d = box->text().toDouble();" << true;
        QTest::newRow("with ok") << "x = t.toDouble(&ok);" << true;
        QTest::newRow("float") << "x = t.toFloat();" << true;
        QTest::newRow("C") << "x = strtod(p, nullptr);" << true;
        QTest::newRow("C, with locale") << "x = strtod_l(p, nullptr, c);" << true;
        QTest::newRow("atof") << "x = atof(p);" << true;
        QTest::newRow("std") << "x = std::stod(s);" << true;
        QTest::newRow("the typed reader") << "x = ui::floatColumnNumber(e->text());" << true;
        QTest::newRow("the old reader") << "x = leadingNumber(t);" << true;
        QTest::newRow("the digits as text") << "x = leadingNumberText(t);" << false;
        QTest::newRow("in a comment") << "x = 1; // not t.toDouble()" << false;
        QTest::newRow("a figure's text") << "x = Money::leading(t);" << false;
        QTest::newRow("a URL in a string") << "s = \"http://x\"; y = t.toDouble();" << true;
    }
    void findsEveryReader() {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QCOMPARE(floatRead().match(code(line)).hasMatch(), read);
    }
};

QTEST_GUILESS_MAIN(TestFloatReads)
#include "tst_floatreads.moc"
