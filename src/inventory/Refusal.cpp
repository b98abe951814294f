/*
 * Shows failed and refused stock writes to the user; database errors are also logged, refusals are
 * not.
 */
#include "inventory/Refusal.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"

namespace telvo::inventory {

void reportInPlace(const db::DbError& e, const QString& caption, const QString& fixedText) {
    // Logging comes before the early return, so an error that shows no message still leaves an
    // entry in the log.
    appendErrorLog(e.number(), e.description(), caption);
    if (e.number() == err::InvalidProperty)
        return;
    // A lost connection is said as such, never as the screen's fixed text.
    messages().show(fixedText.isEmpty() ? e.description() : db::fixedTextOrConnection(e, fixedText),
                    QStringLiteral("Error Prompt") + QString::number(e.number()),
                    MessageService::Icon::Critical);
}

void showRefusal(const Refusal& r) {
    messages().show(r.text(), r.title(), MessageService::Icon::Warning);
}

} // namespace telvo::inventory
