#include "platform/picture/PictureBatch.h"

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

void PictureBatch::record(PictureOutcome outcome, bool costly) {
    if (outcome == PictureOutcome::None)
        return;
    if (outcome == PictureOutcome::Decoded) {
        ++m_decoded;
        m_inARow = 0;
        return;
    }
    m_failures.push_back({m_subject, m_key, outcome});
    if (costly)
        ++m_inARow;
}

} // namespace telvo
