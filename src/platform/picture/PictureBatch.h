#pragma once
#include "platform/picture/PictureOutcome.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace telvo {

// The pictures of one print or one drawing of a preview, decoded one after
// the other. A picture the decoder could not decode (it ended on it or
// stalled, or there is no working decoder) costs that picture's own bound;
// after kFailuresInARow of them with none decoded between, the batch asks the
// decoder no more, and the rest of its pictures come back GivenUp at once, so
// a print never waits for each of thousands of failing pictures in turn. The
// batch keeps which pictures failed and why, so the print can name them.
//
// decodePicture and decodePictureResult count against the batch that is open
// in their thread (PictureBatch::Scope); outside one, each picture is on its
// own.
class PictureBatch {
public:
    static constexpr int kFailuresInARow = 3;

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

    // Whether the batch has stopped asking the decoder.
    bool givenUp() const { return m_inARow >= kFailuresInARow; }
    // The pictures that were there and are not shown, in the order asked.
    const std::vector<Failure>& failures() const { return m_failures; }
    int decodedCount() const { return m_decoded; }

    // decodePicture's side: the outcome of one picture. `costly`: it cost a
    // decoder's bound or a wait for one (the decoder ended on it or stalled,
    // or none could be started); only those count towards giving up, never a
    // refusal by the headers or a picture the decoder answered it cannot read.
    void record(PictureOutcome outcome, bool costly);

private:
    QString m_subject;
    QVariant m_key;
    std::vector<Failure> m_failures;
    int m_inARow = 0;
    int m_decoded = 0;
};

} // namespace telvo
