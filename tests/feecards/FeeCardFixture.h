#pragma once
#include "feecards/FeeCardBuilder.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>

namespace telvo::test {

// A small school for the fee cards: class V of firm 1 with sections A (1) and
// B (2), two sessions, and four current students in section A of the type
// "DAY-BOARDERS" whose admission statuses are "NEW", "OLD", NULL and "new"
// (enrolments 1 to 4), a fifth who took a transfer certificate (5) and one in
// section B (6). Two fee heads: tuition (4, charged to everybody, 1000.50
// every month of the school year but April and May) and admission (5, "YES",
// 5000 in July only). Receipts, a refund and an exemption on several months.
struct FeeCardFixture {
    TestDb t;
    static constexpr qint64 kTuition = 4, kAdmission = 5;
    static constexpr qint64 kSectionA = 1, kSectionB = 2;
    static constexpr qint64 kTcSem = 5, kOtherSectionSem = 6;
    static inline const QString kType = QStringLiteral("DAY-BOARDERS");
    int m_lineId = 0;

    FeeCardFixture() {
        session().financialYearText = QStringLiteral("2024-2025");
        session().financialYearStart = QDate(2024, 7, 1);
        session().financialYearEnd = QDate(2025, 6, 30);
        session().currentFirmId = 1;
        session().currentUserId = QStringLiteral("1");
        run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
            "(1, 'CLASS V', 'V', 1)");
        run("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES "
            "(1, 1, 'A', 'V-A'), (2, 1, 'B', 'V-B')");
        run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
            "(1, '2023-24', '2023-2024'), (2, '2024-25', '2024-2025')");
        addStudent(1, kSectionA, "ASHA VERMA", "R-1", QStringLiteral("NEW"));
        addStudent(2, kSectionA, "BINA ROY", "R-2", QStringLiteral("OLD"));
        addStudent(3, kSectionA, "CHARU DAS", "R-3", QVariant());
        addStudent(4, kSectionA, "DEV SEN", "R-4", QStringLiteral("new"));
        addStudent(5, kSectionA, "ESHA TC", "R-5", QStringLiteral("OLD"), "TC");
        addStudent(6, kSectionB, "FARAH B", "R-6", QStringLiteral("NEW"));
        for (int m : {7, 8, 9, 10, 11, 12, 1, 2, 3, 6})
            structure(kSectionA, kTuition, m, 100050, "NO");
        structure(kSectionA, kAdmission, 7, 500000, "YES");
        structure(kSectionB, kTuition, 7, 70000, "NO");
        // Receipts: July and August tuition for everyone, admission for the new.
        for (qint64 sem = 1; sem <= 6; ++sem) {
            line("STUDENT_FEES_DTL", sem, kTuition, "JULY", 100050);
            line("STUDENT_FEES_DTL", sem, kTuition, "AUGUST", 60000);
        }
        line("STUDENT_FEES_DTL", 1, kAdmission, "JULY", 500000);
        line("STUDENT_FEES_DTL", 4, kAdmission, "JULY", 200000);
        line("STUDENT_FEES_DTL", 4, kAdmission, "JULY", 100000); // two receipts add up
        line("STUDENT_FEES_DTL", 2, kTuition, "SEPTEMBER", 0);   // a zero line changes nothing
        line("STUDENT_FEES_REFUND_DTL", 2, kTuition, "JULY", 25000);
        line("STUDENT_FEES_REFUND_DTL", 3, kTuition, "MAY", 5000); // refund of a month never paid
        line("STUDENT_FEES_EXEMPT_DTL", 3, kTuition, "OCTOBER", 100050);
        line("STUDENT_FEES_EXEMPT_DTL", 4, kAdmission, "JULY", 200000);
    }

    static void run(const char* sql, const QVariantMap& binds = {}) {
        db::SqlQuery::run(QString::fromUtf8(sql), binds);
    }

    static void addStudent(qint64 sem, qint64 section, const char* name, const char* regNo,
                           const QVariant& admit, const char* status = "FRESH", qint64 session = 2,
                           const QString& type = kType) {
        run("INSERT INTO STUDENT_MASTER (STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, COURSE_ID, "
            "SEMESTER_ID, SESSION_ID, STUDENT_NAME, F_NAME, M_NAME, CITY_ID, STATE_ID, CAST_ID, "
            "STUDENT_STATUS) "
            "VALUES (:id, :h, :reg, :id, 1, :s, :ses, :name, 'FATHER', 'MOTHER', 1, 1, 1, :status)",
            {{":id", sem},
             {":h", 1000 + sem},
             {":reg", QString::fromUtf8(regNo)},
             {":s", section},
             {":ses", session},
             {":name", QString::fromUtf8(name)},
             {":status", QString::fromUtf8(status)}});
        run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, "
            "COURSE_ID, SEMESTER_ID, SESSION_ID, CITY_ID, HOSTELAR, ADMIT_STATUS, STUDENT_STATUS) "
            "VALUES (:sem, :id, :h, :reg, :id, 1, :s, :ses, 1, :type, :admit, :status)",
            {{":sem", sem},
             {":id", sem},
             {":h", 1000 + sem},
             {":reg", QString::fromUtf8(regNo)},
             {":s", section},
             {":ses", session},
             {":type", type},
             {":admit", admit.isNull() ? QVariant(QMetaType(QMetaType::QString)) : admit},
             {":status", QString::fromUtf8(status)}});
    }

    // One head's amount in one calendar month of the section's structure for the year.
    static void structure(qint64 section, qint64 ledger, int month, qint64 paise, const char* flag,
                          const QString& type = kType) {
        const QString column = feecards::feeMonths().at(month - 1);
        const QVariant id = db::SqlQuery::scalar(
            QStringLiteral(
                "SELECT M_STRUCT_ID FROM COURSE_FEE_MONTHLY WHERE SEMESTER_ID = :s AND LEDGER_ID = :l "
                "AND ADMIT_TYPE = :t"),
            {{":s", section}, {":l", ledger}, {":t", type}});
        if (id.isNull())
            db::SqlQuery::run(
                QStringLiteral(
                    "INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, "
                    "ADMIT_TYPE, LEDGER_ID, NEW_STUDENTS, %1) VALUES ((SELECT COALESCE(MAX(M_STRUCT_ID), "
                    "0) + 1 FROM COURSE_FEE_MONTHLY), 1, :s, :fy, :t, :l, :n, :amt)")
                    .arg(column),
                {{":s", section},
                 {":fy", session().financialYearText},
                 {":t", type},
                 {":l", ledger},
                 {":n", QString::fromLatin1(flag)},
                 {":amt", paise}});
        else
            db::SqlQuery::run(
                QStringLiteral("UPDATE COURSE_FEE_MONTHLY SET %1 = :amt WHERE M_STRUCT_ID = :id").arg(column),
                {{":amt", paise}, {":id", id}});
    }

    // A detail line of a receipt, refund or exemption, each on a document of
    // its own whose header is written first.
    void line(const char* table, qint64 sem, qint64 ledger, const char* month, qint64 paise) {
        const QString t = QString::fromLatin1(table);
        const QString key = t == QLatin1String("STUDENT_FEES_DTL")          ? QStringLiteral("FEES")
                            : t == QLatin1String("STUDENT_FEES_REFUND_DTL") ? QStringLiteral("REFUND")
                                                                            : QStringLiteral("EXEMPT");
        ++m_lineId;
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO %1 (%2_ID, SEM_ID) VALUES (:doc, :sem)").arg(t.chopped(4), key),
            {{":doc", m_lineId}, {":sem", sem}});
        db::SqlQuery::run(QStringLiteral("INSERT INTO %1 (%2_DTL_ID, %2_ID, SEM_ID, LEDGER_ID, FEE_MONTH, "
                                         "FEES_COLLECTED) VALUES (:id, :doc, :sem, :l, :m, :amt)")
                              .arg(t, key),
                          {{":id", m_lineId},
                           {":doc", m_lineId},
                           {":sem", sem},
                           {":l", ledger},
                           {":m", QString::fromLatin1(month)},
                           {":amt", paise}});
    }

    // The class card of section A with every family and month.
    static feecards::FeeCardRequest sectionCard(bool withDues = true) {
        feecards::FeeCardRequest r;
        r.selection = feecards::Selection::CurrentSection;
        r.sectionId = kSectionA;
        r.studentType = kType;
        r.heads = {kTuition, kAdmission};
        r.exempt = r.due = withDues;
        r.dueYear = session().financialYearText;
        return r;
    }

    // FEE_CARD as (SEM_ID, LEDGER_ID) -> column -> value, read on a connection.
    static QMap<QPair<qint64, qint64>, QVariantMap> card(db::Db& d = db::Db::main()) {
        QMap<QPair<qint64, qint64>, QVariantMap> out;
        db::SqlQuery q(d, QStringLiteral("SELECT * FROM FEE_CARD"));
        q.exec();
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                row[rec.fieldName(i).toUpper()] = q.value(i);
            out[{q.integer(QStringLiteral("SEM_ID")), q.integer(QStringLiteral("LEDGER_ID"))}] = row;
        }
        return out;
    }
};

} // namespace telvo::test
