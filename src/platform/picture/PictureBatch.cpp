#include "platform/picture/PictureBatch.h"

#include <algorithm>

namespace telvo {

namespace {
thread_local PictureBatch* openBatch = nullptr;
}

PictureBatch::Scope::Scope(PictureBatch& batch)
    : m_open(openBatch ? openBatch : &batch), m_opened(openBatch == nullptr) {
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

void PictureBatch::record(PictureOutcome outcome, qint64 cpuMs, bool costly) {
    if (outcome == PictureOutcome::None)
        return;
    if (outcome == PictureOutcome::Decoded) {
        ++m_decoded;
        // A costly picture that decodes costs the print as much as one that
        // fails: it counts against the same budget.
        if (costly)
            m_costlyCpuMs += std::max<qint64>(0, cpuMs);
        return;
    }
    m_failures.push_back({m_subject, m_key, outcome});
    m_failedCpuMs += std::max<qint64>(0, cpuMs);
}

void PictureBatch::decoderFailed(const QString& fault) {
    if (m_decoderFault.isEmpty())
        m_decoderFault = fault.isEmpty() ? QStringLiteral("The picture decoder does not work.") : fault;
}

void PictureBatch::startAs(const PictureBatch& of) {
    m_subject.clear();
    m_key.clear();
    m_failures.clear();
    m_decoderFault = of.m_decoderFault;
    m_failedCpuMs = m_startedCpuMs = of.m_failedCpuMs;
    m_costlyCpuMs = m_startedCostlyMs = of.m_costlyCpuMs;
    m_decoded = 0;
}

void PictureBatch::addTo(PictureBatch& of) const {
    of.m_failures.insert(of.m_failures.end(), m_failures.begin(), m_failures.end());
    of.m_failedCpuMs += m_failedCpuMs - m_startedCpuMs;
    of.m_costlyCpuMs += m_costlyCpuMs - m_startedCostlyMs;
    of.m_decoded += m_decoded;
    if (!m_decoderFault.isEmpty())
        of.decoderFailed(m_decoderFault);
}

} // namespace telvo
