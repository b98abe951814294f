#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

namespace telvo::bench {

// The prints the report benchmark runs, on the program's database: one
// receipt of 30 fee heads, and a month's pay bill of 200 employees, all of
// the seeded firm 1 (whose logo the cases store and take away).
struct PrintFixture {
    qint64 feesId = 0; // the receipt
    int heads = 0;     // its lines
    QDate paybillMonth;
    int employees = 0; // the pay bill's rows (the employees paid that month)
};
PrintFixture generatePrints(db::Db& db);

// A picture file of about `bytes` bytes and no more (a PNG of noise, as a
// scanned logo at the firm master's limit).
QByteArray pictureOfSize(qint64 bytes);
// Stores `logo` as firm 1's logo; an empty one takes it away.
void storeLogo(db::Db& db, const QByteArray& logo);

// The memory a step takes at its peak beyond what the process held when it
// began, in bytes: the process's high-water mark (VmHWM) is reset first, so
// each step is measured on its own. -1 when the system cannot tell.
// measureMemoryPerStep() is called once before, at the start of the run.
void measureMemoryPerStep();
qint64 peakGrowth(const std::function<void()>& step);

} // namespace telvo::bench
