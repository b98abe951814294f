#include "students/ImageStore.h"

#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace telvo::students {

using db::SqlQuery;

std::optional<StudentImages> ImageStore::load(qint64 studentId) const {
    // A picture above the file limit (an earlier version took files of any
    // size) is left in the database: it is neither read into memory nor shown,
    // whatever its length column says.
    QString columns = QStringLiteral("IMG_ID");
    for (int i = 1; i <= kImageSlots; ++i)
        columns += QStringLiteral(", %1 AS PHOTO%2, PHOTO_LEN%2")
                       .arg(db::pictureWithin(QStringLiteral("PHOTO%1").arg(i)))
                       .arg(i);
    SqlQuery q(
        m_db,
        QStringLiteral("SELECT %1 FROM STUDENT_IMG WHERE STUDENT_ID = :s ORDER BY IMG_ID").arg(columns));
    q.bind(QStringLiteral(":s"), db::bigint(studentId)).exec();
    if (!q.next())
        return std::nullopt;
    StudentImages out;
    out.imgId = q.integer(QStringLiteral("IMG_ID"));
    for (int i = 0; i < kImageSlots; ++i)
        out.pictures[i] = storedPicture(q.value(QStringLiteral("PHOTO%1").arg(i + 1)),
                                        q.value(QStringLiteral("PHOTO_LEN%1").arg(i + 1)));
    return out;
}

qint64 ImageStore::save(qint64 studentId, const QMap<int, QByteArray>& chosen) {
    return db::withRetry(m_db, [&] {
        const QVariant sid = db::bigint(studentId);
        // The student held until the pictures are saved, before the series: a
        // student deleted meanwhile refuses the save in words.
        db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_IMG"),
                                  QVariantMap{{QStringLiteral("STUDENT_ID"), sid}});
        // Taken next: it holds the series lock, so two workstations never both add
        // a row for the same student.
        const qint64 nextId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_IMG"), QStringLiteral("IMG_ID"));
        const QVariant found = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT MIN(IMG_ID) FROM STUDENT_IMG WHERE STUDENT_ID = :s"),
            {{QStringLiteral(":s"), sid}});
        qint64 imgId = found.isNull() ? 0 : found.toLongLong();
        if (imgId == 0) {
            imgId = nextId;
            SqlQuery ins(m_db,
                         QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID) VALUES (:i, :s)"));
            ins.bind(QStringLiteral(":i"), db::bigint(imgId)).bind(QStringLiteral(":s"), sid).exec();
        }
        const QVariant row = db::bigint(imgId);
        for (auto it = chosen.begin(); it != chosen.end(); ++it) {
            const int slot = it.key();
            if (slot < 1 || slot > kImageSlots || it.value().isEmpty())
                continue;
            // The slot's column names are fixed in code: PHOTO1 .. PHOTO8.
            SqlQuery up(m_db, QStringLiteral(
                                  "UPDATE STUDENT_IMG SET PHOTO%1 = :b, PHOTO_LEN%1 = :n WHERE IMG_ID = :i")
                                  .arg(slot));
            up.bindBlob(QStringLiteral(":b"), it.value())
                .bind(QStringLiteral(":n"), int(it.value().size()))
                .bind(QStringLiteral(":i"), row)
                .exec();
        }
        const AuditStamp& a = session().audit;
        SqlQuery stamp(m_db,
                       QStringLiteral("UPDATE STUDENT_IMG SET USER_ID = :u, MB_No = :mb, HDD_SNO = :hdd, "
                                      "L_IP_ADD = :ip, L_Host = :host, L_Port = :port, R_H_IP = :rip, "
                                      "RECORD_INFO = :info WHERE IMG_ID = :i"));
        stamp.bind(QStringLiteral(":u"), session().currentUserId)
            .bind(QStringLiteral(":mb"), a.mbNo)
            .bind(QStringLiteral(":hdd"), a.hddSerial)
            .bind(QStringLiteral(":ip"), a.localIp)
            .bind(QStringLiteral(":host"), a.hostName)
            .bind(QStringLiteral(":port"), a.localPort)
            .bind(QStringLiteral(":rip"), a.remoteIp)
            .bind(QStringLiteral(":info"), a.recordInfo)
            .bind(QStringLiteral(":i"), row)
            .exec();
        return imgId;
    });
}

} // namespace telvo::students
