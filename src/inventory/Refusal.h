#pragma once
#include "platform/db/DbError.h"

#include <QString>
#include <stdexcept>

namespace telvo::inventory {

// A write of the stores refused for a reason the user can mend (a value that
// is no number, stock not available, a document gone meanwhile): the message
// and its title, shown as they are. Nothing of the write is kept.
class Refusal : public std::runtime_error {
public:
    Refusal(const QString& text, const QString& title = QStringLiteral("Error Prompt"))
        : std::runtime_error(text.toStdString()), m_text(text), m_title(title) {}
    const QString& text() const { return m_text; }
    const QString& title() const { return m_title; }

private:
    QString m_text, m_title;
};

// A database failure of a save or delete handled in place: logged to
// catcherr.txt with the screen's caption, then shown (nothing for error 380)
// as its description, or as `fixedText` when given, under "Error Prompt" and
// the error number.
void reportInPlace(const db::DbError& e, const QString& caption, const QString& fixedText = {});
// A refusal shown as it says.
void showRefusal(const Refusal& r);

// A save of a stock screen: runs `write`; a refusal is shown as it says, a
// database failure reported in place under `caption`. True when it went through.
template <class Write>
bool writeReported(const QString& caption, Write&& write) {
    try {
        write();
        return true;
    } catch (const Refusal& r) {
        showRefusal(r);
    } catch (const db::DbError& e) {
        reportInPlace(e, caption);
    }
    return false;
}

} // namespace telvo::inventory
