#include "platform/picture/PictureFiles.h"

#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureLayout.h"
#include "platform/picture/PictureProcess.h"

#include <QFile>
#include <QFileInfo>

namespace telvo {

QByteArray storedPicture(const QVariant& bytes, const QVariant& length) {
    if (length.isNull() || bytes.isNull())
        return {};
    const qint64 n = length.toLongLong();
    if (n < 1)
        return {};
    const QByteArray all = bytes.toByteArray();
    return all.left(int(std::min<qint64>(n, all.size())));
}

namespace {

using pictures::Plan;

// The header judgement: the formats the header reader knows here, any other
// in the decoder process.
Plan planFor(const QByteArray& bytes) {
    return pictures::planFor(bytes, &pictures::planApart);
}

// What a refusal calls a picture of `format`.
QString kindOf(const QByteArray& format) {
    if (format == "jpeg")
        return QStringLiteral("a JPEG picture");
    if (format == "png")
        return QStringLiteral("a PNG picture");
    if (format == "gif")
        return QStringLiteral("a GIF picture");
    if (format == "bmp")
        return QStringLiteral("a bitmap");
    if (format == "ico")
        return QStringLiteral("an icon");
    if (format == "cur")
        return QStringLiteral("a cursor");
    return QStringLiteral("a picture");
}

// A pixel limit in words: "12 million", below a million "288 thousand"
// (a picture of very costly scans may have few), below a thousand the pixels
// themselves: never "0 thousand".
QString millions(qint64 pixels) {
    if (pixels < 1000)
        return QString::number(std::max<qint64>(0, pixels));
    if (pixels < 1'000'000)
        return QStringLiteral("%1 thousand").arg(pixels / 1000);
    return QStringLiteral("%1 million").arg(pixels / 1'000'000);
}

} // namespace

QImage decodePicture(const QByteArray& bytes) {
    return decodePicture(bytes, QSize());
}

QImage decodePicture(const QByteArray& bytes, const QSize& box) {
    return decodePictureResult(bytes, box).image;
}

namespace {

// What one picture cost the decoder, as measured, beside what its plan said.
struct Spent {
    qint64 cpuMs = 0;
    qint64 plannedMs = 0;
    bool costly = false;
};

// Stored bytes are judged as a chosen file is: the size, the headers, the
// whole picture; only then decoded, in the decoder process. A judgement or
// a decoding the decoder could not answer says why. `spent` hears what the
// decoder's processor spent on the picture and what its plan said; a costly
// picture is not decoded once `batch` has spent its failure budget, and any
// other is decoded held to the bound the batch gives it (cpuBoundFor).
DecodedPicture decodedHere(const QByteArray& bytes, const QSize& box, const PictureBatch* batch,
                           const QByteArray& digest, Spent* spent) {
    *spent = {};
    if (bytes.isEmpty())
        return {};
    if (bytes.size() > kPictureFileLimit)
        return {QImage(), PictureOutcome::Damaged};
    pictures::takeLastAsk();
    const Plan plan = planFor(bytes);
    const pictures::AskOutcome judged = pictures::takeLastAsk();
    spent->cpuMs = judged.cpuMs;
    spent->plannedMs = plan.costMs;
    spent->costly = plan.costly;
    if (judged.outcome != PictureOutcome::None && judged.outcome != PictureOutcome::Decoded)
        return {QImage(), judged.outcome};
    if (!plan.decodable() || (plan.costly && batch && batch->budgetSpent()) ||
        (batch && !batch->mayDecode(digest)))
        return {QImage(), PictureOutcome::Damaged};
    QImage image = pictures::decodeApart(bytes, box, batch ? batch->cpuBoundFor(digest, plan.costMs) : 0);
    const pictures::AskOutcome asked = pictures::takeLastAsk();
    spent->cpuMs += asked.cpuMs;
    if (!image.isNull())
        return {std::move(image), PictureOutcome::Decoded};
    return {QImage(), asked.outcome == PictureOutcome::Decoded || asked.outcome == PictureOutcome::None
                          ? PictureOutcome::Damaged
                          : asked.outcome};
}

} // namespace

DecodedPicture decodePictureResult(const QByteArray& bytes, const QSize& box) {
    PictureBatch* batch = PictureBatch::current();
    Spent spent;
    if (!batch || bytes.isEmpty())
        return decodedHere(bytes, box, nullptr, {}, &spent);
    if (batch->givenUp()) {
        batch->record(PictureOutcome::GivenUp, 0);
        return {QImage(), PictureOutcome::GivenUp};
    }
    // Bytes the batch met before and could not show are not decoded again.
    const QByteArray digest = PictureBatch::digestOf(bytes);
    if (const std::optional<PictureOutcome> known = batch->claim(digest)) {
        batch->record(*known, 0);
        return {QImage(), *known};
    }
    PictureBatch::Claim claim(batch, digest);
    DecodedPicture out = decodedHere(bytes, box, batch, digest, &spent);
    batch->record(out.outcome, spent.cpuMs, spent.plannedMs, spent.costly, digest);
    claim.settled();
    if (out.outcome == PictureOutcome::Installation)
        batch->decoderFailed(pictures::installationFault());
    return out;
}

QString fileSizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

PictureFile checkPictureFile(const QString& path) {
    PictureFile out;
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    auto refuse = [&out](PictureFile::Status status, const QString& message) {
        out.status = status;
        out.bytes.clear();
        out.image = QImage();
        out.message = message;
        return out;
    };
    auto tooLarge = [&] {
        return refuse(PictureFile::Status::TooLarge,
                      QStringLiteral("%1 is %2; a picture file may be at most %3.")
                          .arg(name, fileSizeText(out.fileSize),
                               QStringLiteral("%1 MB").arg(kPictureFileLimit / (1024 * 1024))));
    };
    if (!info.exists() || !info.isFile() || info.size() == 0)
        return refuse(PictureFile::Status::Empty, path + QStringLiteral(" empty or not found."));
    // The size is asked of the file system first: a file above the limit is never read.
    out.fileSize = info.size();
    if (out.fileSize > kPictureFileLimit)
        return tooLarge();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(PictureFile::Status::Unreadable,
                      QStringLiteral("%1 cannot be read: %2").arg(name, f.errorString()));
    // At most one byte past the limit, should the file have grown meanwhile.
    out.bytes = f.read(kPictureFileLimit + 1);
    if (out.bytes.size() > kPictureFileLimit) {
        out.fileSize = std::max<qint64>(out.fileSize, f.size());
        return tooLarge();
    }
    if (out.bytes.isEmpty())
        return refuse(PictureFile::Status::Empty, path + QStringLiteral(" empty or not found."));
    // A picture the decoder could not be asked about is not the file's fault.
    auto notDecoded = [&](PictureOutcome why) {
        return refuse(PictureFile::Status::NotDecoded,
                      why == PictureOutcome::Installation
                          ? pictures::installationFault()
                          : QStringLiteral("%1 could not be read now: the picture decoder stopped "
                                           "answering. Please choose it again.")
                                .arg(name));
    };
    // Its format and size are asked first: one that cannot be decoded within
    // the limits is refused at once, one cut short before it is decoded.
    pictures::takeLastAsk();
    const Plan plan = planFor(out.bytes);
    const PictureOutcome judged = pictures::takeLastAsk().outcome;
    if (judged == PictureOutcome::Stalled || judged == PictureOutcome::Installation)
        return notDecoded(judged);
    out.pixels = plan.judged;
    if (!plan.picture)
        return refuse(PictureFile::Status::NotPicture, QStringLiteral("%1 is not a picture.").arg(name));
    if (!plan.within || !plan.affordable)
        return refuse(PictureFile::Status::TooManyPixels,
                      QStringLiteral("%1 is too large to take: %2 x %3 pixels; %4 of this kind may have at "
                                     "most %5 pixels.")
                          .arg(name, QString::number(plan.judged.width()),
                               QString::number(plan.judged.height()), kindOf(plan.format),
                               millions(plan.pixelLimit)));
    auto damaged = [&] {
        return refuse(
            PictureFile::Status::Cut,
            QStringLiteral("%1 is cut short or damaged: the picture in it cannot be read whole.").arg(name));
    };
    if (!plan.whole)
        return damaged();
    // Decoded once held to the bound a print gives it once its budget is
    // spent (what its plan justifies), and taken only when it decoded within
    // that bound as measured on the decoder: what is taken is shown on every
    // print, at any load, whatever its plan said of it, and a picture its
    // plan prices below its cost is refused here rather than at random later.
    out.image = pictures::decodeApart(out.bytes, QSize(), PictureBatch::justifiedCpuMs(plan.costMs));
    const pictures::AskOutcome asked = pictures::takeLastAsk();
    if (out.image.isNull() && asked.busy)
        return refuse(PictureFile::Status::NotDecoded,
                      QStringLiteral("%1 could not be read now: the computer is too busy to decode it. "
                                     "Please choose it again when it is less busy.")
                          .arg(name));
    if (out.image.isNull() &&
        (asked.outcome == PictureOutcome::Stalled || asked.outcome == PictureOutcome::Installation))
        return notDecoded(asked.outcome);
    if (asked.atBound || asked.cpuMs > PictureBatch::justifiedCpuMs(plan.costMs))
        return refuse(
            PictureFile::Status::TooManyPixels,
            QStringLiteral("%1 is too large to take: its %2 x %3 pixels take longer to decode "
                           "than a picture may.")
                .arg(name, QString::number(plan.judged.width()), QString::number(plan.judged.height())));
    if (out.image.isNull())
        return damaged();
    out.status = PictureFile::Status::Ok;
    return out;
}

std::optional<QByteArray> readPictureFile(const QString& path, QString* error) {
    PictureFile f = checkPictureFile(path);
    if (f.status != PictureFile::Status::Ok) {
        if (error)
            *error = f.message;
        return std::nullopt;
    }
    return std::move(f.bytes);
}

} // namespace telvo
