#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QDate>
#include <QSize>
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

// The students of the photo report and the identity cards, beside the
// receipt's: `count` students of its class (course 9001), the first 400 in
// section 9002 and the rest in section 9003, each with a photograph of their
// own (a JPEG of 480 x 600, as a scanned passport photograph) kept in a table
// of the benchmark's, BENCH_PHOTO, from where setStudentPictures gives it.
struct PhotoStudents {
    qint64 course = 9001;
    qint64 firstSection = 9002; // the first 400
    int count = 0;
};
PhotoStudents addPhotoStudents(db::Db& db, int count);
// Gives the first `students` of them their row of pictures (and no one else
// one): the photograph in PHOTO1 when `photos`, else the row without it.
void setStudentPictures(db::Db& db, int students, bool photos);
// Gives the first `students` of them the same camera's photograph `photo`
// (a row of pictures each, so each is read and decoded on its own).
void setStudentPhoto(db::Db& db, int students, const QByteArray& photo);

// What the picture decoder processes this program started took since the last
// call: their processor time, of those ended meanwhile too, and the largest
// peak of their memory (VmHWM), read from the running decoders before they
// are ended; none when pictures are decoded in the program itself.
struct DecoderCost {
    double cpuSeconds = 0;
    double peakMb = 0;
};
// Ends this thread's decoder (the next picture starts a fresh one) and gives
// what the decoders took since the last call.
DecoderCost endDecoder();

// A photograph-like JPEG of `size`, its light and face drawn from `seed`, with
// a grain of up to `grain` levels either way in each pixel.
QByteArray photographJpeg(const QSize& size, int seed, int grain = 8);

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
