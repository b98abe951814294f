#pragma once
// The tables the picture tests print from: a firm's logo and the students'
// photographs, each under its key, beside a stored length.
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPictures.h"
#include "setup/PictureMakers.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace telvo::test {

// A sheet of students' photographs, three to a page, each in a box of 60 x 80
// mm (709 x 945 pixels at print resolution), under the firm's logo on every
// page; its rows hold FIRM_ID, STUDENT_ID and STUDENT_NAME.
inline const char* const kPhotoSheet = R"(
<report>
  <page size="A4" margins="10"/>
  <pageheader height="20">
    <image column="LOGO" x="0" y="0" w="20" h="18"/>
    <text x="25" y="5" w="80" h="8" bold="true">PHOTOGRAPHS</text>
  </pageheader>
  <detail height="85">
    <image column="PHOTO" whose="{STUDENT_NAME}" x="0" y="0" w="60" h="80" border="0.2"/>
    <field column="STUDENT_NAME" x="65" y="0" w="100" h="6"/>
  </detail>
</report>)";

// The rows of kPhotoSheet for `students` students of firm 1, "STUDENT 1" on,
// and the pictures it reads by their keys from the tables below.
inline QList<QVariantMap> photoSheetRows(int students) {
    QList<QVariantMap> rows;
    for (int s = 1; s <= students; ++s)
        rows << QVariantMap{{QStringLiteral("FIRM_ID"), 1},
                            {QStringLiteral("STUDENT_ID"), s},
                            {QStringLiteral("STUDENT_NAME"), QStringLiteral("STUDENT %1").arg(s)}};
    return rows;
}

inline QList<report::PictureQuery> photoSheetPictures() {
    return {report::pictureByKey(QStringLiteral("LOGO"), QStringLiteral("RPT_FIRM"),
                                 QStringLiteral("FIRM_ID"), QStringLiteral("LOGO")),
            report::pictureByKey(QStringLiteral("PHOTO"), QStringLiteral("RPT_PHOTO"),
                                 QStringLiteral("STUDENT_ID"), QStringLiteral("PHOTO"))};
}

inline void createPictureTables(db::Db& db) {
    db.exec(db.dialect().expandTypes(QStringLiteral(
        "CREATE TABLE RPT_FIRM (FIRM_ID INTEGER PRIMARY KEY, LOGO {BLOB}, LOGO_LEN INTEGER)")));
    db.exec(db.dialect().expandTypes(QStringLiteral(
        "CREATE TABLE RPT_PHOTO (STUDENT_ID INTEGER PRIMARY KEY, PHOTO {BLOB}, PHOTO_LEN INTEGER)")));
}

inline void storePicture(const QString& table, const QString& key, qint64 id, const QString& column,
                         const QByteArray& bytes, const QVariant& length) {
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO %1 (%2, %3, %3_LEN) VALUES (:k, :p, :n)").arg(table, key, column),
        {{QStringLiteral(":k"), QVariant::fromValue<qlonglong>(id)},
         {QStringLiteral(":p"), bytes},
         {QStringLiteral(":n"), length}});
}

// A student's photograph as a JPEG of `size`, its light drawn from `seed`, so
// that no two students' photographs are alike.
inline QByteArray photographJpeg(int seed, const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QLinearGradient light(0, 0, size.width(), size.height());
    light.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 50, 230));
    light.setColorAt(1, QColor::fromHsv((seed * 91) % 360, 120, 110));
    QPainter p(&img);
    p.fillRect(img.rect(), light);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(25, 90, 150 + seed % 90));
    p.drawEllipse(QRectF(size.width() * 0.28, size.height() * 0.2, size.width() * 0.44, size.height() * 0.5));
    p.end();
    return pictures::encoded(img, "jpeg", false, 85);
}

// The firm's logo, and a student's photograph, stored whole.
inline void storeLogo(const QByteArray& logo) {
    storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                 int(logo.size()));
}
inline void storePhoto(int student, const QByteArray& photo) {
    storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), student, QStringLiteral("PHOTO"),
                 photo, int(photo.size()));
}

// The photo sheet of the first `students` students, their pictures read.
inline report::Report photoSheet(db::Db& db, int students) {
    report::Report r(report::ReportLayout::fromXml(QString::fromUtf8(kPhotoSheet)));
    r.setRows(photoSheetRows(students));
    r.setPictures(db, photoSheetPictures());
    return r;
}

// The print's store of pictures, as its pages share it.
inline std::shared_ptr<report::PictureStore> storeOf(const report::Document& doc) {
    for (const report::Page& p : doc.pages)
        for (const report::PageItem& it : p.items)
            if (it.pictures)
                return it.pictures;
    return {};
}

} // namespace telvo::test
