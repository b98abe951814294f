#pragma once
#include "platform/picture/PictureOutcome.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace telvo {

// The pictures of one print or one drawing of a preview, decoded one after
// the other. A picture that fails by itself (the decoder answered it cannot
// read it, or ended on it at one of its bounds, or crashed on it) is that
// picture's failure alone: the next picture is asked as the first was. Two
// things limit what failures cost a print:
// - The decoder's own failure: it cannot be started, or it stopped answering
//   with no picture to blame (again after a restart, and on a picture of the
//   program's own). Then the batch asks the decoder no more, the rest of its
//   pictures come back GivenUp at once, and decoderFault() gives the
//   installation's fault in words, which is what the print tells.
// - The failure budget: what the pictures cost the decoder, as measured on
//   the decoder itself when each decoding ends (its processor time as the
//   system counts it), counts against kFailureBudgetMs when the picture
//   failed, when its headers show it costly (pictures::Plan::costly), or when
//   it cost more than its plan justifies (justifiedCpuMs): a plan is a
//   prediction, and what beats it is counted as what it cost. The decoders
//   working ahead on a print's threads count at once into the same budget
//   (their batches share it: startAs). Once it is spent, a costly picture is
//   refused unseen, as one that cannot be read; every other picture whose
//   cost is not yet known small is decoded held to the bound its plan
//   justifies (cpuBoundFor), so a genuine photograph still shows and a
//   mispriced one is cut early. A picture of any format is judged so, by one
//   planner (pictures::planFor); what the chooser takes is never costly
//   enough to fail at the decoder's bound (kTakenCostMs).
//   Past the budget and kFailureMarginMs more, such pictures are refused
//   unseen too, named by their rows.
// - The same bytes are decoded once in a batch: they are known by a digest;
//   bytes that failed once fail again at once, and a second asker of bytes
//   being decoded on another thread waits for that decoding's outcome.
// The batch keeps which pictures failed and why, so the print can name them.
//
// decodePicture and decodePictureResult count against the batch that is open
// in their thread (PictureBatch::Scope); outside one, each picture is on its
// own.
class PictureBatch {
public:
    static constexpr qint64 kFailureBudgetMs = 10'000;
    // Past the budget, what the pictures cut at their justified bound cost
    // counts on; once it has spent this much more, a picture not yet known
    // to cost what its plan says is refused unseen, so that what failures
    // cost a print stays within the budget and this margin, whatever their
    // number.
    static constexpr qint64 kFailureMarginMs = 2'000;
    // The decoder's own bound of one picture's processor time.
    static constexpr qint64 kDecoderBoundMs = 2000;
    // What a plan of `plannedMs` justifies: a small multiple of it, with a
    // floor for the start of a decoding, at most the decoder's bound. A
    // picture that costs more was mispriced. The multiple holds what a plan
    // leaves out of a genuine photograph (its scaling and conversion to the
    // box: up to two and a half times its plan) and a busy machine's slower
    // processors beside it.
    static constexpr qint64 kJustifiedFactor = 5;
    static constexpr qint64 kJustifiedFloorMs = 250;
    static constexpr qint64 justifiedCpuMs(qint64 plannedMs) {
        const qint64 planned = plannedMs < 0 ? 0 : plannedMs;
        const qint64 most = kDecoderBoundMs / kJustifiedFactor;
        const qint64 j = planned >= most ? kDecoderBoundMs : planned * kJustifiedFactor;
        return j < kJustifiedFloorMs ? kJustifiedFloorMs : j;
    }

    struct Failure {
        QString subject; // what the caller named it (about()), e.g. "PHOTO1 1042"
        QVariant key;    // the caller's key of it, when given
        PictureOutcome outcome = PictureOutcome::Damaged;
    };

    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Opens `batch` in this thread while the scope lives: the decodes in it
    // count against that batch. A scope opened while another is open joins the
    // outer batch (a drawing's batch holds the pictures its store decodes).
    class Scope {
    public:
        explicit Scope(PictureBatch& batch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // The batch the decodes count against: the outermost one open.
        PictureBatch& batch() const { return *m_open; }

    private:
        PictureBatch* m_open;
        bool m_opened;
    };

    PictureBatch();
    ~PictureBatch();

    // The batch open in this thread; none outside a scope.
    static PictureBatch* current();

    // Names the pictures decoded next, for the failures kept.
    void about(const QString& subject, const QVariant& key = {});

    // Whether the batch has stopped asking the decoder: it failed by itself.
    bool givenUp() const { return !m_decoderFault.isEmpty(); }
    // The decoder's own failure in words, once the batch has given up.
    const QString& decoderFault() const { return m_decoderFault; }
    // Whether the failed, costly and mispriced pictures have spent the failure budget.
    bool budgetSpent() const { return spentCpuMs() >= kFailureBudgetMs; }
    // What they took of the decoder's processor time, each once, on every
    // thread of the batch.
    qint64 spentCpuMs() const;
    // The decoder's processor time the failed pictures took.
    qint64 failedCpuMs() const;
    // The decoder's processor time every picture of the batch took, as measured.
    qint64 measuredCpuMs() const;
    // The pictures that were there and are not shown, in the order asked.
    const std::vector<Failure>& failures() const { return m_failures; }
    int decodedCount() const { return m_decoded; }

    // The digest the batch knows bytes by.
    static QByteArray digestOf(const QByteArray& bytes);
    // decodePicture's side, before a decoding: the outcome of bytes of
    // `digest` that failed before in the batch (then they are not decoded
    // again); nothing when they are to be decoded, and then the caller owes
    // a record() or release() of the digest (Claim). Waits while another
    // thread of the batch decodes the same bytes.
    std::optional<PictureOutcome> claim(const QByteArray& digest);
    // The processor time a decoding of `digest` planned at `plannedMs` may
    // take: 0, the decoder's own bound, while the budget lasts or once the
    // bytes are known to cost what their plan says; else justifiedCpuMs.
    qint64 cpuBoundFor(const QByteArray& digest, qint64 plannedMs) const;
    // Whether bytes of `digest` may be decoded at all: not once the budget
    // and its margin are spent, unless they are known to cost what their
    // plan says.
    bool mayDecode(const QByteArray& digest) const;
    // decodePicture's side, after: the outcome of one picture, the decoder's
    // processor time it took, as measured, and its plan's cost; `costly`:
    // its headers show it so. `digest`, when given, settles its claim.
    void record(PictureOutcome outcome, qint64 cpuMs, qint64 plannedMs = 0, bool costly = false,
                const QByteArray& digest = {});
    // Settles a claim that came to nothing (the decoding was not made).
    void release(const QByteArray& digest);
    // A claim released as the scope of a decoding ends, unless recorded.
    class Claim {
    public:
        Claim(PictureBatch* batch, QByteArray digest) : m_batch(batch), m_digest(std::move(digest)) {}
        ~Claim() {
            if (m_batch && !m_digest.isEmpty())
                m_batch->release(m_digest);
        }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        // Settled by record(): nothing left to release.
        void settled() { m_digest.clear(); }

    private:
        PictureBatch* m_batch;
        QByteArray m_digest;
    };
    // The decoder failed by itself, said as `fault`: no picture is asked after.
    void decoderFailed(const QString& fault);

    // A batch of pictures decoded on another thread on behalf of `of` starts
    // where `of` stands (its decoder given up on) and shares its budget and
    // the bytes it knows, so what its decoders spend counts at once; later it
    // gives `of` what became of its pictures: their failures, the pictures
    // decoded and a decoder fault met. Both are called on the thread that
    // owns `of`.
    void startAs(const PictureBatch& of);
    void addTo(PictureBatch& of) const;

private:
    // What the batch and the batches started as it share: the budget and
    // the bytes known, under one lock (the threads ahead record into it).
    struct Ledger;
    std::shared_ptr<Ledger> m_ledger;
    QString m_subject;
    QVariant m_key;
    std::vector<Failure> m_failures;
    QString m_decoderFault;
    int m_decoded = 0;
};

} // namespace telvo
