/*
 * Keeps one SessionState for the whole process.
 */
#include "platform/core/Session.h"

namespace telvo {

namespace {
SessionState& instance() {
    static SessionState s;
    return s;
}
} // namespace

SessionState& session() { return instance(); }

// Assigns in place, so references from session() stay valid.
void resetSession() { instance() = SessionState{}; }

} // namespace telvo
