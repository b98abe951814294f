// A picture an older version stored above today's file limit is never fetched
// by the readers of the stores and screens that show one: they pass over it
// (the entry shows no picture) whatever its length column says, and a picture
// within the limit shows as before. Runs on both backends.
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "inventory/Suppliers.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/core/Rights.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/Pictures.h"
#include "setup/FirmStore.h"
#include "setup/GeneralDetails.h"
#include "setup/Logo.h"
#include "students/ImageStore.h"
#include "transport/Screens.h"

#include <QBuffer>
#include <QtTest>
#include <functional>

using namespace telvo;
using db::SqlQuery;
using telvo::test::TestDb;

namespace {

QByteArray redPng() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Where a picture is kept, and how its reader shows it.
struct Keeper {
    // Stores the bytes with the length column given; returns the entry's key.
    std::function<qint64(const QByteArray& bytes, qint64 length)> store;
    // The picture the entry shows: null when it shows none.
    std::function<QImage(qint64 key)> shown;
};

void run(const QString& sql, const QVariantMap& binds) {
    SqlQuery::run(sql, binds);
}

QVariantMap picture(const QByteArray& bytes, qint64 length) {
    return {{QStringLiteral(":b"), QVariant(bytes)}, {QStringLiteral(":l"), length}};
}

Keeper keeperOf(const QString& name) {
    if (name == QLatin1String("firm logo"))
        return {[](const QByteArray& b, qint64 l) {
                    run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :b, PHOTO_LEN1 = :l "
                                       "WHERE UNIVERSITY_ID = 1"),
                        picture(b, l));
                    return qint64(1);
                },
                [](qint64 key) {
                    const auto row = setup::FirmStore::read(db::Db::main(), key);
                    return row ? setup::storedLogo(row->photo, row->photoLength) : QImage();
                }};
    if (name == QLatin1String("general details logo"))
        return {[](const QByteArray& b, qint64 l) {
                    run(QStringLiteral("UPDATE SETUP SET PHOTO1 = :b, PHOTO_LEN1 = :l"), picture(b, l));
                    return qint64(1);
                },
                [](qint64) {
                    const setup::GeneralDetails g = setup::readGeneralDetails(db::Db::main());
                    return setup::storedLogo(g.photo, g.photoLength);
                }};
    if (name == QLatin1String("employee photo"))
        return {
            [](const QByteArray& b, qint64 l) {
                test::hr::seedOffice();
                const qint64 sno = hr::EmployeeStore().add(test::hr::sampleRecord()).sno;
                QVariantMap binds = picture(b, l);
                binds.insert(QStringLiteral(":s"), sno);
                run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET PHOTO = :b, PHOTO_LEN = :l WHERE SNO = :s"),
                    binds);
                return sno;
            },
            [](qint64 key) {
                const auto e = hr::EmployeeStore().load(key);
                return e ? ui::decodePicture(e->photo) : QImage();
            }};
    if (name == QLatin1String("supplier photo"))
        return {[](const QByteArray& b, qint64 l) {
                    run(QStringLiteral(
                            "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_NAME, STATUS, PHOTO, PHOTO_LEN) "
                            "VALUES (7, 'PAPER MART', 'YES', :b, :l)"),
                        picture(b, l));
                    return qint64(7);
                },
                [](qint64 key) {
                    const auto r = inventory::Suppliers().load(key);
                    return r ? ui::decodePicture(r->storedPhoto) : QImage();
                }};
    if (name == QLatin1String("student image"))
        return {[](const QByteArray& b, qint64 l) {
                    run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (99)"), {});
                    run(QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID, PHOTO1, PHOTO_LEN1) "
                                       "VALUES (3, 99, :b, :l)"),
                        picture(b, l));
                    return qint64(99);
                },
                [](qint64 key) {
                    const auto images = students::ImageStore().load(key);
                    return images ? ui::decodePicture(images->pictures[0]) : QImage();
                }};
    // The driver master: the shared master screen with a picture.
    return {[](const QByteArray& b, qint64 l) {
                run(QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME, Photo, Photo_Len) "
                                   "VALUES (5, 'MOHAN', :b, :l)"),
                    picture(b, l));
                return qint64(5);
            },
            [](qint64 key) {
                transport::frmDriverMaster s;
                if (!s.chooseEntry(key))
                    return QImage();
                const QImage shown = s.shownPicture();
                return shown == ui::noImagePicture() ? QImage() : shown;
            }};
}

} // namespace

class TestStoredPictures : public QObject {
    Q_OBJECT
private slots:
    void readersPassOverPicturesAboveTheLimit_data() {
        QTest::addColumn<QString>("keeper");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("length"); // the length column, as an older version left it
        QTest::addColumn<bool>("shown");
        const QByteArray red = redPng();
        // The picture followed by more than the limit of bytes: the decoder
        // would read the picture at its start and show it.
        const QByteArray large = red + QByteArray(int(ui::kPictureFileLimit), '\0');
        for (const char* keeper : {"firm logo", "general details logo", "employee photo", "supplier photo",
                                   "student image", "driver master"}) {
            QTest::addRow("%s within the limit", keeper) << keeper << red << qint64(red.size()) << true;
            QTest::addRow("%s at the limit", keeper)
                << keeper << large.left(int(ui::kPictureFileLimit)) << ui::kPictureFileLimit << true;
            QTest::addRow("%s above the limit", keeper) << keeper << large << qint64(large.size()) << false;
            // The length column names only the picture's own bytes: the
            // readers cut the blob to it after fetching it whole, before.
            QTest::addRow("%s above the limit, its length short", keeper)
                << keeper << large << qint64(red.size()) << false;
        }
    }
    void readersPassOverPicturesAboveTheLimit() {
        QFETCH(QString, keeper);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, length);
        QFETCH(bool, shown);
        TestDb t;
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        const Keeper k = keeperOf(keeper);
        const qint64 key = k.store(bytes, length);
        const QImage picture = k.shown(key);
        QCOMPARE(!picture.isNull(), shown);
        if (shown)
            QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::red));
        // Nothing is said: the entry shows without its picture.
        QVERIFY(msgs->shown.empty());
    }
};

QTEST_MAIN(TestStoredPictures)
#include "tst_storedpictures.moc"
