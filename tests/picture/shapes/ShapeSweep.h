#pragma once
// The sweep of each format's shapes against the decoder: pictures drawn at
// random from a seed, judged by their plan, and those it finds decodable
// decoded as the decoder process decodes them, their processor time beside
// their plan. The test draws a few hundred a format, the bench more.
#include "ContainerShapes.h"
#include "JpegShapes.h"

#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureLayout.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <ctime>
#include <functional>

namespace telvo::test::shapes {

// A decode may cost at most this many times its plan, and a few
// milliseconds more for a reader's start on a picture of nothing. The plan
// prices the shipped decoder, built optimised; in a checked build (the
// sanitizers' allocator, code unoptimised) the same work takes a few times
// longer, and only a mispricing of a few times over still shows.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
inline constexpr double kFactor = 6;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kFactor = 6;
#else
inline constexpr double kFactor = 2;
#endif
#else
inline constexpr double kFactor = 2;
#endif
inline constexpr double kSlackMs = 3;
// Shapes whose plan is above this are drawn but not decoded: the sweep stays
// within a few minutes of processor time (the bench draws larger ones).
inline constexpr qint64 kDecodedPlanMs = 150;

inline double processorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double decodeMs(const QByteArray& bytes, const telvo::pictures::Plan& plan) {
    const double before = processorMs();
    telvo::pictures::decodeHere(bytes, plan);
    return processorMs() - before;
}

inline int shapesPerFormat() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TELVO_SHAPES", &ok);
    return ok && n > 0 ? n : 120;
}

inline quint32 seed() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TELVO_SHAPE_SEED", &ok);
    return ok ? quint32(n) : 106u;
}

inline QImage noise(int w, int h, QImage::Format format, QRandomGenerator& r) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        r.fillRange(reinterpret_cast<quint32*>(img.scanLine(y)), w);
    return img.convertToFormat(format);
}

inline QByteArray written(const QImage& img, const QByteArray& format) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    w.write(img);
    return out;
}

inline int side(QRandomGenerator& r, int most) {
    return 1 + r.bounded(std::max(1, 1 << r.bounded(1, most)));
}

using Maker = std::function<QByteArray(QRandomGenerator&)>;

inline QByteArray jpegShape(QRandomGenerator& r, bool progressive, bool arithmetic) {
    JpegShape s;
    s.components = r.bounded(2) ? 3 : 1;
    s.hSampling = 1 + r.bounded(2);
    s.vSampling = 1 + r.bounded(2);
    s.arithmetic = arithmetic;
    s.quality = 1 + r.bounded(100);
    s.noise = r.bounded(3) != 0;
    s.restartRows = r.bounded(3) == 0 ? r.bounded(1, 8) : 0;
    s.progressive = progressive;
    int scans = progressive ? 10 : 1;
    if (progressive && r.bounded(4) != 0) {
        s.scans = randomScript(r, s.components, r.bounded(1, telvo::pictures::kJpegScanLimit));
        scans = int(s.scans.size());
    }
    // The blocks all scans visit, drawn from a few hundred to a few million,
    // and the pixels that makes (at most 8 million), of any proportions.
    const qint64 visits = qint64(1) << r.bounded(8, 22);
    const qint64 pixels = std::clamp<qint64>(visits * 64 / (qint64(scans) * s.components), 1, 8'000'000);
    s.width = int(std::clamp<qint64>(
        qint64(std::sqrt(double(pixels)) * std::pow(2.0, r.bounded(-30, 31) / 10.0)), 1, 8192));
    s.height = int(std::clamp<qint64>(pixels / s.width, 1, 8192));
    return jpegOf(s, r);
}

inline QByteArray iconShape(QRandomGenerator& r) {
    std::vector<QByteArray> images;
    const int count = 1 + r.bounded(r.bounded(2) ? 2 : 8);
    for (int k = 0; k < count; ++k) {
        if (r.bounded(3) == 0) {
            // A bitmap entry: the icon's own header, its rows and its mask.
            const QByteArray bmp = written(noise(side(r, 8), side(r, 8), QImage::Format_ARGB32, r), "bmp");
            const int w = qFromLittleEndian<qint32>(bmp.constData() + 18);
            const int h = qFromLittleEndian<qint32>(bmp.constData() + 22);
            QByteArray entry = bmp.mid(14);
            qToLittleEndian<qint32>(2 * h, entry.data() + 8);
            entry.append(QByteArray(((w + 31) / 32) * 4 * h, '\0'));
            images.push_back(entry);
        } else {
            // An icon's images are at most 256 a side; a tail of zeros
            PngShape s = randomPngShape(r);
            s.width = std::min(s.width, 256);
            s.height = std::min(s.height, 256);
            // after the rows, as much as rows of 256 x 256 leave whole.
            if (s.level > 0 && r.bounded(3) == 0) {
                s.width = s.height = 256;
                s.colourType = 6;
                s.depth = 8;
                s.tailMB = 1 << r.bounded(0, 6);
            }
            images.push_back(pngOf(s, r));
        }
    }
    return iconOf(images, r.bounded(2) ? 0 : 16);
}

struct Format {
    const char* name;
    Maker make;
};

inline std::vector<Format> formats() {
    std::vector<Format> out{
        {"jpeg-sequential-huffman", [](QRandomGenerator& r) { return jpegShape(r, false, false); }},
        {"jpeg-sequential-arithmetic", [](QRandomGenerator& r) { return jpegShape(r, false, true); }},
        {"jpeg-progressive-huffman", [](QRandomGenerator& r) { return jpegShape(r, true, false); }},
        {"jpeg-progressive-arithmetic", [](QRandomGenerator& r) { return jpegShape(r, true, true); }},
        {"png", [](QRandomGenerator& r) { return pngOf(randomPngShape(r), r); }},
        {"ico", iconShape},
        {"gif",
         [](QRandomGenerator& r) {
             const int w = side(r, 11), h = side(r, 11), frames = 1 + r.bounded(r.bounded(2) ? 2 : 20);
             return gifOf(w, std::min(h, std::max(1, 3'000'000 / (w * frames))), frames,
                          r.bounded(2) ? 0 : r.bounded(1 << r.bounded(1, 23)), r);
         }},
    };
    // Every other format the installed image reader reads and its writer writes.
    static const QList<QByteArray> own{"jpeg", "jpg", "png", "ico", "cur", "gif"};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QByteArray& f : QImageWriter::supportedImageFormats()) {
        if (own.contains(f) || !readable.contains(f))
            continue;
        static std::vector<QByteArray> names;
        names.push_back(f);
        const char* name = names.back().constData();
        out.push_back({name, [f](QRandomGenerator& r) {
                           static constexpr QImage::Format kinds[] = {
                               QImage::Format_Mono,  QImage::Format_Indexed8, QImage::Format_Grayscale8,
                               QImage::Format_RGB32, QImage::Format_ARGB32,   QImage::Format_RGB888};
                           return written(noise(side(r, 12), side(r, 12), kinds[r.bounded(6)], r), f);
                       }});
    }
    return out;
}

// What a sweep of one format found: how many of its shapes were decoded,
// what they cost, the worst share of its plan any took (and of those planned
// at 10 ms or more, where a reader's start no longer counts), the least share
// one planned at 20 ms or more took (how far the plan is above), and the
// first shape above `factor` times its plan and `slackMs` more.
struct SweepResult {
    int drawn = 0, decoded = 0;
    double spentMs = 0, worst = 0, worstMs = 0, worstPlanMs = 0, worstLarge = 0, least = 0;
    QString failure;
};

inline SweepResult sweep(const Format& format, quint32 formatSeed, int n, qint64 mostPlanMs,
                         double factor = kFactor, double slackMs = kSlackMs) {
    SweepResult out;
    QRandomGenerator r(formatSeed);
    double least = 1e9;
    for (int k = 0; k < n; ++k) {
        const QByteArray bytes = format.make(r);
        ++out.drawn;
        const telvo::pictures::Plan plan = telvo::pictures::planFor(bytes);
        if (!plan.decodable() || plan.costMs > mostPlanMs)
            continue;
        ++out.decoded;
        double ms = decodeMs(bytes, plan);
        const double allowed = factor * double(plan.costMs) + slackMs;
        // Once more, should another process have crowded this one out.
        if (ms > allowed)
            ms = std::min(ms, decodeMs(bytes, plan));
        out.spentMs += ms;
        const double ratio = ms / double(std::max<qint64>(1, plan.costMs));
        if (plan.costMs >= 20)
            least = std::min(least, ratio);
        if (plan.costMs >= 10)
            out.worstLarge = std::max(out.worstLarge, ratio);
        if (ratio > out.worst) {
            out.worst = ratio;
            out.worstPlanMs = double(plan.costMs);
            out.worstMs = ms;
        }
        if (ms > allowed && out.failure.isEmpty())
            out.failure =
                QStringLiteral("%1 shape %2 (seed %3): %4 bytes, %5 x %6, planned at %7 ms, decoded in %8 ms")
                    .arg(QLatin1String(format.name))
                    .arg(k)
                    .arg(formatSeed)
                    .arg(bytes.size())
                    .arg(plan.judged.width())
                    .arg(plan.judged.height())
                    .arg(plan.costMs)
                    .arg(ms, 0, 'f', 1);
    }
    out.least = least > 1e8 ? 0 : least;
    return out;
}

} // namespace telvo::test::shapes
