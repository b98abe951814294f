#include "platform/core/ErrorHandler.h"

#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/OwnFile.h"
#include "platform/core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <mutex>

namespace telvo {

namespace {
std::function<void(int)>& endHandler() {
    static std::function<void(int)> h;
    return h;
}
// The refused row's message, followed by what was refused when the data layer
// said it in words (a row naming a master that no longer exists...). Any other
// description (a program's own, or one that might carry the engine's text)
// stays in catcherr.txt only.
QString rowInsertionText(const AppError& e) {
    QString text = QStringLiteral("Row Insertion Error. Please Check !!!");
    const QString words = e.description.trimmed();
    if (e.describedInWords && !words.isEmpty() && engineWordIn(words).isEmpty())
        text += QStringLiteral("\n\n") + words;
    return text;
}

} // namespace

bool appendErrorLog(qint32 number, const QString& description, const QString& lastField) {
    return appendErrorLogTo(QStringLiteral("catcherr.txt"), number, description, lastField);
}

bool appendErrorLogTo(const QString& fileName, qint32 number, const QString& description,
                      const QString& lastField) {
    // A print's pictures are decoded on threads of their own too: one line at a time.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    ensureDataDir();
    // The log names records and keys: private to its user from its first
    // line, and only the program's own file (never what a link points at).
    QFile f;
    if (!openOwnFile(f, dataFile(fileName), true))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral(" Error Prompt= %1-%2-%3-%4-%5\r\n ============ \r\n")
                             .arg(number)
                             .arg(description, formatDate(now.date()), formatTime(now.time()), lastField);
    const QByteArray bytes = line.toLocal8Bit();
    return f.write(bytes) == bytes.size();
}

void handleError(const AppError& e) {
    appendErrorLog(e.number, e.description, e.source);
    using Icon = MessageService::Icon;
    const QString promptTitle = QStringLiteral("Error Prompt=%1").arg(e.number);
    switch (e.number) {
    case err::InvalidProperty:
    case err::None:
        return;
    case err::Overflow:
        messages().show(QStringLiteral("Please run Data Cleaning Wizard on Server...Or Call me..."),
                        promptTitle, Icon::Critical);
        return;
    case err::InvalidIndex:
        messages().show(QStringLiteral("Please Fill all RED entries"), promptTitle, Icon::Critical);
        return;
    case err::CannotConnect:
    case err::LoginRefused:
        // The program runs on: nothing of the action was saved, and the next
        // action opens the connection again (a server restart needs no new start).
        messages().show(QStringLiteral("SQL Server Does Not Exist or Not Connected. Please Check !!!"),
                        QString::number(e.number), Icon::Critical);
        return;
    case err::RowInsertion:
        messages().show(rowInsertionText(e), QString::number(e.number), Icon::Critical);
        return;
    default:
        messages().show(e.description, promptTitle, Icon::Critical);
        return;
    }
}

void handleErrorInPlace(const AppError& e, const QString& caption) {
    appendErrorLog(e.number, e.description, caption);
    if (e.number == err::InvalidProperty || e.number == err::None)
        return;
    messages().show(e.description, QStringLiteral("Error Prompt=%1").arg(e.number),
                    MessageService::Icon::Critical);
}

void endProgram(int code) {
    if (endHandler())
        endHandler()(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void setEndProgramHandler(std::function<void(int)> handler) {
    endHandler() = std::move(handler);
}

} // namespace telvo
