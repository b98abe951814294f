/*
 * Keeps the account of one batch of pictures: which bytes were met, what they cost the decoder,
 * and which pictures failed. A decoding runs from claim(), through the limits read by mayDecode()
 * and cpuBoundFor(), to record() or release(), which wakes threads waiting on the same bytes.
 * Costs and known bytes sit in a ledger that batches joined by startAs() share under its mutex.
 * Names, failures, the decoder fault and the decoded count belong to each batch object and take no
 * lock, so addTo() carries them over.
 */
#include "platform/picture/PictureBatch.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace telvo {

namespace {
// One pointer per thread: a scope opened on one thread is not seen on another.
thread_local PictureBatch* openBatch = nullptr;
} // namespace

namespace batch_ledger {
// What a batch knows of bytes it met: being decoded on one of its threads,
// failed (with how), or decoded (and whether at the cost its plan said).
struct Known {
    // Working is also the default state, which record() reads as "no result to keep".
    enum class State { Working, Failed, Decoded };
    State state = State::Working;
    PictureOutcome outcome = PictureOutcome::None;
    bool small = false;
};

// An outcome that is the bytes' own, and so theirs again when asked again.
bool theBytesOwn(PictureOutcome outcome) {
    return outcome == PictureOutcome::Damaged || outcome == PictureOutcome::Stalled;
}
} // namespace batch_ledger
using batch_ledger::Known;
using batch_ledger::theBytesOwn;

struct PictureBatch::Ledger {
    std::mutex lock;
    std::condition_variable settled;
    qint64 failedMs = 0;   // of the failed pictures
    qint64 dearMs = 0;     // of the costly and mispriced pictures decoded
    qint64 measuredMs = 0; // of every picture
    QHash<QByteArray, Known> known;
};

PictureBatch::PictureBatch() : m_ledger(std::make_shared<Ledger>()) {}
PictureBatch::~PictureBatch() = default;

PictureBatch::Scope::Scope(PictureBatch& batch)
    : m_open(openBatch ? openBatch : &batch), m_opened(openBatch == nullptr) {
    // A nested scope leaves the pointer alone, so its end does not close the outer batch.
    if (m_opened)
        openBatch = &batch;
}

PictureBatch::Scope::~Scope() {
    if (m_opened)
        openBatch = nullptr;
}

PictureBatch* PictureBatch::current() {
    return openBatch;
}

void PictureBatch::about(const QString& subject, const QVariant& key) {
    m_subject = subject;
    m_key = key;
}

qint64 PictureBatch::spentCpuMs() const {
    std::lock_guard lock(m_ledger->lock);
    return m_ledger->failedMs + m_ledger->dearMs;
}

qint64 PictureBatch::failedCpuMs() const {
    std::lock_guard lock(m_ledger->lock);
    return m_ledger->failedMs;
}

qint64 PictureBatch::measuredCpuMs() const {
    std::lock_guard lock(m_ledger->lock);
    return m_ledger->measuredMs;
}

QByteArray PictureBatch::digestOf(const QByteArray& bytes) {
    // Even empty bytes hash to 32 bytes, which leaves the empty digest free to mean "no claim".
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

std::optional<PictureOutcome> PictureBatch::claim(const QByteArray& digest) {
    std::unique_lock lock(m_ledger->lock);
    for (;;) {
        const auto it = m_ledger->known.constFind(digest);
        if (it == m_ledger->known.cend()) {
            // Entered as Working before the lock is dropped, so the next asker waits instead of
            // decoding too.
            m_ledger->known.insert(digest, Known{});
            return std::nullopt;
        }
        switch (it->state) {
        case Known::State::Working:
            // The wait gives up the lock, and the entry may be gone or moved afterwards, so the
            // loop looks it up afresh. A thread that claims a digest it has not settled would wait
            // for itself.
            m_ledger->settled.wait(lock);
            continue;
        case Known::State::Failed:
            return it->outcome;
        case Known::State::Decoded:
            return std::nullopt;
        }
    }
}

qint64 PictureBatch::cpuBoundFor(const QByteArray& digest, qint64 plannedMs) const {
    std::lock_guard lock(m_ledger->lock);
    // Summed here because spentCpuMs() would lock the same non-recursive mutex again.
    if (m_ledger->failedMs + m_ledger->dearMs < kFailureBudgetMs)
        return 0;
    const auto it = m_ledger->known.constFind(digest);
    if (it != m_ledger->known.cend() && it->state == Known::State::Decoded && it->small)
        return 0;
    // A plan of 30 ms gets the floor of 250, one of 100 gets 500, and from 400 up it is 2000.
    return justifiedCpuMs(plannedMs);
}

bool PictureBatch::mayDecode(const QByteArray& digest) const {
    std::lock_guard lock(m_ledger->lock);
    if (m_ledger->failedMs + m_ledger->dearMs < kFailureBudgetMs + kFailureMarginMs)
        return true;
    const auto it = m_ledger->known.constFind(digest);
    return it != m_ledger->known.cend() && it->state == Known::State::Decoded && it->small;
}

void PictureBatch::release(const QByteArray& digest) {
    {
        std::lock_guard lock(m_ledger->lock);
        const auto it = m_ledger->known.find(digest);
        // Only a pending claim is erased; a Decoded entry stays known. A waiter that finds no
        // entry claims the bytes itself.
        if (it != m_ledger->known.end() && it->state == Known::State::Working)
            m_ledger->known.erase(it);
    }
    m_ledger->settled.notify_all();
}

void PictureBatch::record(PictureOutcome outcome, qint64 cpuMs, qint64 plannedMs, bool costly,
                          const QByteArray& digest) {
    const qint64 spent = std::max<qint64>(0, cpuMs);
    {
        std::lock_guard lock(m_ledger->lock);
        Ledger& l = *m_ledger;
        l.measuredMs += spent;
        Known known;
        if (outcome == PictureOutcome::Decoded) {
            // A costly picture that decodes costs the print as much as one
            // that fails, and so does one that cost more than its plan
            // justifies: both count against the same budget.
            const bool dear = costly || spent > justifiedCpuMs(plannedMs);
            // With a plan of 100 ms, a picture not marked costly may take 500 ms; at 501 it is
            // dear.
            if (dear)
                l.dearMs += spent;
            known = {Known::State::Decoded, outcome, !dear};
        } else if (outcome != PictureOutcome::None) {
            l.failedMs += spent;
            known = {Known::State::Failed, outcome, false};
        }
        if (!digest.isEmpty()) {
            // Forgotten, so that a waiter or later asker decodes the bytes afresh; time spent on a
            // failure stays charged.
            if (known.state == Known::State::Working ||
                (known.state == Known::State::Failed && !theBytesOwn(outcome)))
                l.known.remove(digest);
            else
                l.known.insert(digest, known);
        }
    }
    if (!digest.isEmpty())
        m_ledger->settled.notify_all();
    if (outcome == PictureOutcome::None)
        return;
    if (outcome == PictureOutcome::Decoded) {
        ++m_decoded;
        return;
    }
    m_failures.push_back({m_subject, m_key, outcome});
}

void PictureBatch::decoderFailed(const QString& fault) {
    // The first fault is kept, and an empty one gets words because givenUp() tests for empty text.
    if (m_decoderFault.isEmpty())
        m_decoderFault = fault.isEmpty() ? QStringLiteral("The picture decoder does not work.") : fault;
}

void PictureBatch::startAs(const PictureBatch& of) {
    m_ledger = of.m_ledger;
    m_subject.clear();
    m_key.clear();
    m_failures.clear();
    m_decoderFault = of.m_decoderFault;
    m_decoded = 0;
}

void PictureBatch::addTo(PictureBatch& of) const {
    // No times are added, as the shared ledger already holds them. A second call would list the
    // failures twice.
    of.m_failures.insert(of.m_failures.end(), m_failures.begin(), m_failures.end());
    of.m_decoded += m_decoded;
    if (!m_decoderFault.isEmpty())
        of.decoderFailed(m_decoderFault);
}

} // namespace telvo
