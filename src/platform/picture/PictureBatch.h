#pragma once
#include "platform/picture/PictureOutcome.h"

#include <QString>
#include <QVariant>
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
// - The failure budget: once the pictures that failed, and those whose
//   headers show a decoding costlier than a camera's photograph takes
//   (pictures::Plan::costly) whether they failed or not, have cost the
//   decoder kFailureBudgetMs of its processor time in all, a costly picture
//   is refused unseen, as one that cannot be read. A picture of any format is
//   judged so, by one planner (pictures::planFor). Every other picture is
//   still decoded, so a genuine photograph is never refused however many bad
//   ones came before it; and what the chooser takes is never costly enough to
//   fail at the decoder's bound (kTakenCostMs).
// The batch keeps which pictures failed and why, so the print can name them.
//
// decodePicture and decodePictureResult count against the batch that is open
// in their thread (PictureBatch::Scope); outside one, each picture is on its
// own.
class PictureBatch {
public:
    static constexpr qint64 kFailureBudgetMs = 10'000;

    struct Failure {
        QString subject; // what the caller named it (about()), e.g. "PHOTO1 1042"
        QVariant key;    // the caller's key of it, when given
        PictureOutcome outcome = PictureOutcome::Damaged;
    };

    PictureBatch() = default;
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

    // The batch open in this thread; none outside a scope.
    static PictureBatch* current();

    // Names the pictures decoded next, for the failures kept.
    void about(const QString& subject, const QVariant& key = {});

    // Whether the batch has stopped asking the decoder: it failed by itself.
    bool givenUp() const { return !m_decoderFault.isEmpty(); }
    // The decoder's own failure in words, once the batch has given up.
    const QString& decoderFault() const { return m_decoderFault; }
    // Whether the failed and the costly pictures have spent the failure budget.
    bool budgetSpent() const { return spentCpuMs() >= kFailureBudgetMs; }
    // What they took of the decoder's processor time, each once.
    qint64 spentCpuMs() const { return m_failedCpuMs + m_costlyCpuMs; }
    // The decoder's processor time the failed pictures took.
    qint64 failedCpuMs() const { return m_failedCpuMs; }
    // The pictures that were there and are not shown, in the order asked.
    const std::vector<Failure>& failures() const { return m_failures; }
    int decodedCount() const { return m_decoded; }

    // decodePicture's side: the outcome of one picture and the decoder's
    // processor time it took; `costly`: its headers show it so.
    void record(PictureOutcome outcome, qint64 cpuMs, bool costly = false);
    // The decoder failed by itself, said as `fault`: no picture is asked after.
    void decoderFailed(const QString& fault);

    // A batch of pictures decoded on another thread on behalf of `of` starts
    // where `of` stands (its decoder given up on, its failure budget spent so
    // far), and later gives `of` what became of its pictures: their failures,
    // the processor time those took, the pictures decoded and a decoder fault
    // met (and the costly pictures' time, though the threads leave those to
    // the print's own: PictureStore). Both are called on the thread that owns `of`.
    void startAs(const PictureBatch& of);
    void addTo(PictureBatch& of) const;

private:
    QString m_subject;
    QVariant m_key;
    std::vector<Failure> m_failures;
    QString m_decoderFault;
    qint64 m_failedCpuMs = 0;
    qint64 m_costlyCpuMs = 0;  // of the costly pictures decoded
    qint64 m_startedCpuMs = 0; // of a batch started as another (startAs): its failed and costly ones
    qint64 m_startedCostlyMs = 0;
    int m_decoded = 0;
};

} // namespace telvo
