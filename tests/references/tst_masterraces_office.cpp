#include <QtTest>
class TestMasterRacesOffice : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestMasterRacesOffice)
#include "tst_masterraces_office.moc"
