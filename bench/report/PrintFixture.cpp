/*
 * Makes the data and the measuring tools for the report benchmark. The database gets the staff and
 * one receipt first, then the photograph students, whose rows point to the course and session the
 * receipt's rows brought; before a print the picture table and the logo are refilled to suit the
 * case. The pictures are drawn here from seeded random numbers, so no image files are needed.
 * Memory and processor time come from Linux's /proc and getrusage: peakGrowth looks at the program
 * itself, endDecoder at the decoder processes it started, and both are read around the same print.
 */
#include "PrintFixture.h"
#if __has_include("platform/picture/PictureProcess.h")
#include "platform/picture/PictureProcess.h"
#endif
#include <QCoreApplication>
#include <QDir>
#include <sys/resource.h>
#include <unistd.h>

#include "SchoolGenerator.h"
#include "accounts/PostingWriter.h"
#include "fees/collection/CollectionCommon.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <malloc.h>

namespace telvo::bench {

namespace {

void run(db::Db& db, const QString& sql, const QVariantMap& binds = {}) {
    db::SqlQuery::run(db, sql, binds);
}

// A student of firm 1 with an enrolment, and as many fee heads beside the
// seeded ones as make `heads`; the receipt pays each of them.
qint64 receiptOfHeads(db::Db& db, int heads) {
    // The receipt date and fee month set below, 10 July 2026 and month 7, must stay inside this
    // financial year.
    session().financialYearText = QStringLiteral("2026-2027");
    session().financialYearStart = QDate(2026, 4, 1);
    session().financialYearEnd = QDate(2027, 3, 31);
    session().currentUserId = QStringLiteral("1");
    // The order matters: course, section, session and ALL_TRANS holder come before the student
    // that names their ids, and the student before the enrolment. addPhotoStudents uses course
    // 9001 and session 9001 again.
    for (const char* sql :
         {"INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
          "(9001, 'CLASS V', 'V', 1)",
          "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES "
          "(9001, 9001, 'A', 'V-A')",
          "INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (9001, '2026-27', "
          "'2026-2027')",
          "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (9000001, 'Student')",
          "INSERT INTO STUDENT_MASTER (STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, COURSE_ID, "
          "SEMESTER_ID, SESSION_ID, STUDENT_NAME, F_NAME, CITY_ID, STATE_ID, CAST_ID, STUDENT_STATUS) "
          "VALUES (9001, 9000001, 'R-1', 1, 9001, 9001, 9001, 'ASHA VERMA', 'MOHAN VERMA', 1, 1, 1, 'FRESH')",
          "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, "
          "COURSE_ID, SEMESTER_ID, SESSION_ID, CITY_ID, HOSTELAR, ADMIT_STATUS, STUDENT_STATUS) "
          "VALUES (9001, 9001, 9000001, 'R-1', 1, 9001, 9001, 9001, 1, 'DAY-BOARDERS', 'OLD', 'FRESH')"})
        run(db, QString::fromLatin1(sql));
    // Counting starts from the heads already there: with 12 of them and 30 wanted, 18 ledgers are
    // added, ids 9001 to 9018. With enough heads at the start nothing is inserted.
    for (int n = int(fees::readFeeHeads(db).size()), id = 9001; n < heads; ++n, ++id)
        run(db,
            QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_CODE, LEDGER_NAME) "
                           "VALUES (:id, 26, :code, :name)"),
            {{QStringLiteral(":id"), id},
             {QStringLiteral(":code"), QStringLiteral("Z%1").arg(id)},
             {QStringLiteral(":name"), QStringLiteral("BENCH FEE %1").arg(id - 9000)}});
    fees::ReceiptInput in;
    // The enrolment's SEM_ID, not the student's id; both are 9001 here.
    in.semId = 9001;
    in.partyName = QStringLiteral("ASHA VERMA");
    in.receiptDate = QDate(2026, 7, 10);
    in.chequeDate = in.receiptDate;
    in.feeMonth = 7;
    in.remark = QStringLiteral("July fee");
    int paid = 0;
    // Every head gets a line, but only the first `heads` an amount. The condition raises `paid`
    // before the amount is worked out, so the first line is 101 rupees, the thirtieth 130, and a
    // thirty-first would be 0.
    for (const fees::FeeHead& h : fees::readFeeHeads(db))
        in.lines.push_back({h.ledgerId, Money::fromRupees(paid++ < heads ? 100 + paid : 0)});
    return fees::ReceiptWriter().saveNew(in).feesId;
}

// Reads a "Vm...:" figure of /proc/self/status in bytes; -1 when missing.
qint64 statusBytes(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    // A line such as "VmRSS:    2048 kB" gives 2048, and times 1024 that is 2097152 bytes.
    const QRegularExpression re(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

} // namespace

// The pay bill is for the month before the generator's open month, as the open one has no stored
// sheet yet. The number of employees is counted from the stored rows and not taken from the staff
// size, so it stays true if the generator's share of leavers changes.
PrintFixture generatePrints(db::Db& db) {
    PrintFixture p;
    StaffSize staff;
    staff.firms = 1;
    staff.employees = 204; // one in fifty has left: 200 are paid
    const GeneratedStaff g = generateStaff(db, staff);
    p.paybillMonth = g.openMonth.addMonths(-1);
    p.employees = int(
        db::SqlQuery::scalar(db,
                             QStringLiteral("SELECT COUNT(*) FROM MONTHLY_DETAIL WHERE "
                                            "MONTH_YEAR = :m"),
                             {{QStringLiteral(":m"), accounts::PostingWriter::monthYearText(p.paybillMonth)}})
            .toLongLong());
    p.heads = 30;
    p.feesId = receiptOfHeads(db, p.heads);
    return p;
}

QByteArray photographJpeg(const QSize& size, int seed, int grain) {
    // The product wraps at 32 bits, so neighbouring seeds start the generator far apart: seed 1
    // gives 2654435762, seed 2 gives 1013904227. The added 1 keeps seed 0 from starting at 0.
    QRandomGenerator random(quint32(seed) * 2654435761u + 1);
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const int w = size.width(), h = size.height();
    QLinearGradient light(0, 0, w, h);
    light.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 40, 230));
    light.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 90, 120));
    p.fillRect(img.rect(), light);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(int(random.bounded(60)), 60 + int(random.bounded(80)),
                               120 + int(random.bounded(100))));
    p.drawEllipse(QRectF(w * 0.1, h * 0.72, w * 0.8, h * 0.5)); // shoulders
    p.setBrush(QColor::fromHsv(20 + int(random.bounded(15)), 80 + int(random.bounded(60)),
                               150 + int(random.bounded(90))));
    p.drawEllipse(QRectF(w * 0.28, h * 0.22, w * 0.44, h * 0.52)); // face
    p.setBrush(QColor(40, 30, 25));
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse; drawn last,
    // it covers the top of the face.
    p.drawChord(QRectF(w * 0.26, h * 0.16, w * 0.48, h * 0.36), 0, 180 * 16); // hair
    // The painter has to be finished with the image before its pixels are changed directly below.
    p.end();
    // The grain of a real photograph, which its file's size comes from.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With a grain of 8 the draw is 0 to 16, so d runs from -8 to 8; a grain of 0 leaves
            // the picture as painted. One d serves all three colours, which changes the brightness
            // and hardly the hue, and the clamp keeps 250 + 8 at 255 instead of running over.
            const int d = int(random.bounded(2 * grain + 1)) - grain;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter writer(&b, "jpeg");
    writer.setQuality(85);
    writer.write(img);
    return out;
}

// Runs once on a database, after generatePrints: the table is created without a check for an
// existing one, and the ids are fixed.
PhotoStudents addPhotoStudents(db::Db& db, int count) {
    PhotoStudents out;
    out.count = count;
    db.exec(db.dialect().expandTypes(QStringLiteral("CREATE TABLE BENCH_PHOTO (SEQ INTEGER PRIMARY KEY, "
                                                    "STUDENT_ID INTEGER, PHOTO {BLOB}, LEN INTEGER)")));
    // One transaction for all the rows; otherwise 2,000 students would mean some 8,000 separate
    // commits.
    db::Transaction t(db);
    run(db,
        QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                       "VALUES (9002, 9001, 'B', 'V-B')"));
    run(db,
        QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                       "VALUES (9003, 9001, 'C', 'V-C')"));
    // These four statements are made once and bound anew for each student. A placeholder added to
    // one needs its bind in the loop too, or it has no value of that student's.
    db::SqlQuery holder(db, QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) "
                                           "VALUES (:h, 'Student')"));
    db::SqlQuery student(
        db, QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, "
                           "FORM_NO, COURSE_ID, SEMESTER_ID, SESSION_ID, STUDENT_NAME, F_NAME, DOB, "
                           "LOCAL_ADD, PERMANENT_ADD, PHONE1, CITY_ID, STATE_ID, CAST_ID, STUDENT_STATUS) "
                           "VALUES (:id, :h, :reg, :num, :num, 9001, :sec, 9001, :name, :father, :dob, "
                           ":addr, :addr, :phone, 1, 1, 1, 'FRESH')"));
    db::SqlQuery sem(db,
                     QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, "
                                    "REG_NO, REG_NO_NUM, COURSE_ID, SEMESTER_ID, SESSION_ID, CITY_ID, "
                                    "PERMANENT_ADD, HOSTELAR, ADMIT_STATUS, STUDENT_STATUS) VALUES (:id, "
                                    ":id, :h, :reg, :num, 9001, :sec, 9001, 1, :addr, 'DAY-BOARDERS', "
                                    "'OLD', 'FRESH')"));
    db::SqlQuery photo(db, QStringLiteral("INSERT INTO BENCH_PHOTO (SEQ, STUDENT_ID, PHOTO, LEN) "
                                          "VALUES (:n, :id, :p, :len)"));
    for (int n = 1; n <= count; ++n) {
        // Student 1 becomes id 10001 with holder 9100001, clear of the receipt's student at 9001
        // and 9000001.
        const qint64 id = 10000 + n;
        const qint64 h = 9100000 + n;
        // Numbers start at R-2, since R-1 belongs to the receipt's student.
        const QString reg = QStringLiteral("R-%1").arg(n + 1);
        const QString addr = QStringLiteral("HOUSE %1, STATION ROAD, KOTA").arg(n);
        // Student 400 is the last in section 9002 and 401 the first in 9003. The card cases for up
        // to 400 students choose by section, so moving this bound changes what they print.
        const qint64 section = n <= 400 ? out.firstSection : out.firstSection + 1;
        holder.bind(QStringLiteral(":h"), h).exec();
        // Birth dates repeat after 900 students, from 1 January 2012 to 18 June 2014. The phone
        // stays at ten digits: student 1 has 9810000001.
        student.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":h"), h)
            .bind(QStringLiteral(":reg"), reg)
            .bind(QStringLiteral(":num"), n + 1)
            .bind(QStringLiteral(":sec"), section)
            .bind(QStringLiteral(":name"), QStringLiteral("STUDENT NUMBER %1").arg(n))
            .bind(QStringLiteral(":father"), QStringLiteral("FATHER OF STUDENT %1").arg(n))
            .bind(QStringLiteral(":dob"), QDate(2012, 1, 1).addDays(n % 900))
            .bind(QStringLiteral(":addr"), addr)
            .bind(QStringLiteral(":phone"), QStringLiteral("98%1").arg(10000000 + n))
            .exec();
        // The enrolment takes the student's id as its own SEM_ID as well.
        sem.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":h"), h)
            .bind(QStringLiteral(":reg"), reg)
            .bind(QStringLiteral(":num"), n + 1)
            .bind(QStringLiteral(":sec"), section)
            .bind(QStringLiteral(":addr"), addr)
            .exec();
        const QByteArray jpeg = photographJpeg(QSize(480, 600), n);
        // SEQ runs from 1 without gaps, so that "SEQ <= n" picks exactly the first n students.
        photo.bind(QStringLiteral(":n"), n)
            .bind(QStringLiteral(":id"), id)
            .bindBlob(QStringLiteral(":p"), jpeg)
            .bind(QStringLiteral(":len"), int(jpeg.size()))
            .exec();
    }
    t.commit();
    return out;
}

// The whole table is emptied first, so nothing of the case before is left. The photographs are
// copied inside the database and never pass through this program, and asking for more students
// than were added gives just those there are.
void setStudentPictures(db::Db& db, int students, bool photos) {
    db::Transaction t(db);
    run(db, QStringLiteral("DELETE FROM STUDENT_IMG"));
    run(db,
        photos ? QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID, PHOTO1, PHOTO_LEN1) "
                                "SELECT STUDENT_ID, STUDENT_ID, PHOTO, LEN FROM BENCH_PHOTO WHERE SEQ <= :n")
               : QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID) "
                                "SELECT STUDENT_ID, STUDENT_ID FROM BENCH_PHOTO WHERE SEQ <= :n"),
        {{QStringLiteral(":n"), students}});
    t.commit();
}

// The photograph is sent once as a bound value, yet stored again in each student's row, so the
// database grows by its size times `students`.
void setStudentPhoto(db::Db& db, int students, const QByteArray& photo) {
    db::Transaction t(db);
    run(db, QStringLiteral("DELETE FROM STUDENT_IMG"));
    run(db,
        QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID, PHOTO1, PHOTO_LEN1) "
                       "SELECT STUDENT_ID, STUDENT_ID, :photo, :len FROM BENCH_PHOTO WHERE SEQ <= :n"),
        {{QStringLiteral(":photo"), photo},
         {QStringLiteral(":len"), int(photo.size())},
         {QStringLiteral(":n"), students}});
    t.commit();
}

namespace {
// The processor time of the child processes ended and waited for so far.
double endedChildrenSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

// Adds the time of decoders that ended since the last call to that of those still running. On the
// first call the baseline is set there and then, so children ended earlier do not count. A caller
// who wants one step's figures calls it before the step, dropping the result, and again after it.
DecoderCost endDecoder() {
    // The decoders a print's threads ended with it count as well as the ones
    // still running (the only children this program starts are decoders).
    static double endedBefore = endedChildrenSeconds();
    DecoderCost cost;
    cost.cpuSeconds = endedChildrenSeconds() - endedBefore;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList procs = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : procs) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Folders of /proc that are no process have no such file, and a process may end between
        // the listing and this line; both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name stands in brackets and may itself hold spaces or brackets, so its end is the
        // last ")" of the line; splitting the whole line at spaces could shift the fields.
        const qsizetype close = line.lastIndexOf(')');
        const qsizetype open = line.indexOf('(');
        if (close < 0 || open < 0 || !line.mid(open + 1, close - open - 1).startsWith("telvo-picture"))
            continue;
        // After the name: state, ppid, ... utime (14th field), stime (15th).
        const QList<QByteArray> f = line.mid(close + 2).split(' ');
        // The list begins at the third field, so field 4, the parent, is f[1], and fields 14 and
        // 15 are f[11] and f[12], which needs 13 entries. The parent check leaves out decoders of
        // another running program.
        if (f.size() < 13 || QString::fromLatin1(f[1]) != self)
            continue;
        // The kernel counts in clock ticks: at 100 a second, 150 + 50 ticks are 2 seconds.
        cost.cpuSeconds += double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& l : status.readAll().split('\n'))
                if (l.startsWith("VmHWM:"))
                    cost.peakMb =
                        std::max(cost.peakMb, l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0);
    }
#if __has_include("platform/picture/PictureProcess.h")
    // Ended only after the reading above, as an ended process no longer shows its memory in /proc.
    pictures::endDecoderProcess();
#endif
    // Read after the decoder is ended: a baseline taken earlier would let the time just added from
    // /proc count again as an ended child's.
    endedBefore = endedChildrenSeconds();
    return cost;
}

QByteArray pictureOfSize(qint64 bytes) {
    // Noise does not compress: a PNG of it takes about three bytes a pixel.
    int side = int(std::sqrt(double(bytes) / 3.0));
    QRandomGenerator random(75);
    // For 3,000,000 bytes the first side is 1000, whose pixels alone fill the limit, so the file
    // with its headers is too large; the next try is 1000 - 21 = 979. The added 1 keeps the side
    // shrinking below 50 too. A limit too small for a single pixel's file ends at side 0 with an
    // empty result.
    for (;; side -= side / 50 + 1) {
        QImage img(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG", 0);
        if (out.size() <= bytes)
            return out;
    }
}

void storeLogo(db::Db& db, const QByteArray& logo) {
    db::SqlQuery q(db, QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n "
                                      "WHERE UNIVERSITY_ID = 1"));
    // Picture and length change together, both null when the logo is taken away, so the length
    // never speaks of a picture that is gone.
    if (logo.isEmpty())
        q.bindNull(QStringLiteral(":p"), QMetaType::QByteArray)
            .bindNull(QStringLiteral(":n"), QMetaType::Int);
    else
        q.bindBlob(QStringLiteral(":p"), logo).bind(QStringLiteral(":n"), int(logo.size()));
    q.exec();
}

// Setting the threshold also stops glibc from raising it by itself as mapped blocks are freed,
// which would put later large blocks on the heap.
void measureMemoryPerStep() {
    // Large blocks are always mapped and given back when freed, so memory an
    // earlier step freed is not counted as held when the next one begins.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// With 100 MB held before and a high-water mark of 180 MB after, the result is 80 MB. Decoder
// processes are not in it. The step runs even when the reset fails; only the figure is then -1.
qint64 peakGrowth(const std::function<void()>& step) {
    // What earlier steps freed goes back to the system first; then writing 5
    // to clear_refs sets the high-water mark back to what is held now.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    // The write is buffered, so the close is what hands it to the kernel; it has to come before
    // the first reading and the step.
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    step();
    const qint64 peak = statusBytes("VmHWM");
    return reset && before >= 0 && peak >= 0 ? peak - before : -1;
}

} // namespace telvo::bench
