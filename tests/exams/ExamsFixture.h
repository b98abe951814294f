#pragma once
#include "exams/MarksSheet.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>

namespace telvo::test {

// A small school for the exams tests: firm 1 with CLASS X and its sections A
// and B, one session, three papers of the class (ENGLISH 100 marks, HINDI 80
// main and 20 practical, MUSIC 100 marks and optional), and in section A the
// day-boarders ANIL, BINA and CHAND, DEV who has left (status "TC") and the
// hosteller ESHA.
struct ExamsFixture {
    TestDb t;
    static constexpr qint64 kSecA = 1, kSecB = 2;
    static constexpr qint64 kEnglish = 1, kHindi = 2, kMusic = 3;
    static constexpr qint64 kAnil = 11, kBina = 12, kChand = 13, kDev = 14, kEsha = 15; // SEM_IDs

    ExamsFixture() {
        resetSession();
        session().currentFirmId = 1;
        session().institutionKind = QStringLiteral("SCHOOL");
        session().currentUserId = QStringLiteral("1");
        session().firmName = QStringLiteral("SUNRISE PUBLIC SCHOOL");
        session().firmAddress1 = QStringLiteral("MALL ROAD");
        session().firmAddress2 = QStringLiteral("SHIMLA");
        session().firmPhone1 = QStringLiteral("0177-1234");
        run("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_INI = 'SPS' WHERE UNIVERSITY_ID = 1");
        run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'CLASS X', 1)");
        run("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (1, 1, 'A'), (2, 1, "
            "'B')");
        run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME) VALUES (1, '2024-25')");
        paper(kEnglish, "ENGLISH", 1, 10000, 0, 0);
        paper(kHindi, "HINDI", 2, 8000, 2000, 0);
        paper(kMusic, "MUSIC", 3, 10000, 0, 1);
        student(kAnil, "ANIL", "DAY-BOARDERS", "FRESH");
        student(kBina, "BINA", "DAY-BOARDERS", "OLD");
        student(kChand, "CHAND", "DAY-BOARDERS", nullptr);
        student(kDev, "DEV", "DAY-BOARDERS", "TC");
        student(kEsha, "ESHA", "HOSTELLERS", "FRESH");
    }

    static void run(const char* sql, const QVariantMap& binds = {}) {
        db::SqlQuery::run(QString::fromUtf8(sql), binds);
    }
    static QVariant scalar(const char* sql, const QVariantMap& binds = {}) {
        return db::SqlQuery::scalar(QString::fromUtf8(sql), binds);
    }

    // Marks in hundredths; qualifying 1 makes the paper optional.
    static void paper(qint64 id, const char* name, double code, qint64 maxMain, qint64 maxPrac,
                      int qualifying) {
        run("INSERT INTO PAPER_MASTER (PAPER_ID, COURSE_ID, SEMESTER_ID, PAPER_CODE_NUM, PAPER_NAME, "
            "PAPER_SERIES1, "
            "PAPER_SERIES3, PAPER_SESSION, MAX_MARKS, MIN_MARKS, MAX_CLASSES, MIN_CLASSES, QUALIFYING) "
            "VALUES "
            "(:id, 1, 1, :code, :name, 'S1', 'Yes', '2024-25', :max, 3300, :maxp, 0, :q)",
            {{":id", id},
             {":code", code},
             {":name", QString::fromLatin1(name)},
             {":max", maxMain},
             {":maxp", maxPrac},
             {":q", qualifying}});
    }

    // A student with one enrolment in section A (STUDENT_ID = SEM_ID).
    static void student(qint64 semId, const char* name, const char* type, const char* status,
                        qint64 section = kSecA) {
        run("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, F_NAME, M_NAME, REG_NO, COURSE_ID, "
            "PHONE1) "
            "VALUES (:id, :name, :f, :m, :reg, 1, '98')",
            {{":id", semId},
             {":name", QString::fromLatin1(name)},
             {":f", QStringLiteral("FATHER OF %1").arg(QLatin1String(name))},
             {":m", QStringLiteral("MOTHER OF %1").arg(QLatin1String(name))},
             {":reg", QStringLiteral("R-%1").arg(semId)}});
        run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, REG_NO, COURSE_ID, SEMESTER_ID, "
            "SESSION_ID, "
            "HOSTELAR, STUDENT_STATUS) VALUES (:id, :id2, :reg, 1, :sec, 1, :type, :status)",
            {{":id", semId},
             {":id2", semId},
             {":reg", QStringLiteral("R-%1").arg(semId)},
             {":sec", section},
             {":type", QString::fromLatin1(type)},
             {":status",
              status ? QVariant(QString::fromLatin1(status)) : QVariant(QMetaType(QMetaType::QString))}});
    }

    // A grid row: the six marks cells as typed and a remark.
    static exams::SheetRow row(qint64 semId, const QStringList& marks, const QString& remark = {}) {
        exams::SheetRow r;
        r.semId = semId;
        r.marks = marks;
        while (r.marks.size() < 6)
            r.marks << QString();
        r.remark = remark;
        return r;
    }

    static exams::SheetChoice choice(qint64 paper, const char* type = "DAY-BOARDERS",
                                     qint64 section = kSecA) {
        return exams::SheetChoice{section, paper, QString::fromLatin1(type)};
    }

    static void save(qint64 paper, const QList<exams::SheetRow>& rows, const char* type = "DAY-BOARDERS") {
        exams::MarksWriter(db::Db::main()).save(choice(paper, type), rows);
    }

    // The three students' sheet of the result tests (first term marks only):
    // ANIL 45.5 / 30.5 / 50, BINA 80 / 50 / 90, CHAND 34 / (no row) / 20.
    static void saveAbcMarks() {
        save(kEnglish, {row(kAnil, {"45.5"}), row(kBina, {"80"}), row(kChand, {"34"})});
        save(kHindi, {row(kAnil, {"20.5", "10"}), row(kBina, {"40", "10"})});
        save(kMusic, {row(kAnil, {"50"}), row(kBina, {"90"}), row(kChand, {"20"})});
    }
};

} // namespace telvo::test
