#pragma once
#include <QString>
#include <functional>

namespace telvo {

// The error numbers the program tells apart.
namespace err {
constexpr qint32 None = 0;
constexpr qint32 Overflow = 6;
constexpr qint32 InvalidProperty = 380; // a field's validation refused its value
constexpr qint32 InvalidIndex = 381;    // e.g. the key of a list in which nothing is chosen
constexpr qint32 FileAccess = 75;       // a path or file the program cannot reach
constexpr qint32 CannotConnect = qint32(0x80004005u);
constexpr qint32 LoginRefused = qint32(0x80040E4Du);
constexpr qint32 DuplicateKey = qint32(0x80040E21u);
constexpr qint32 RowInsertion = qint32(0x80040E1Bu);
} // namespace err

// A trapped run-time error: number, description and source.
struct AppError {
    qint32 number = 0;
    QString description;
    QString source;
    // The description is the data layer's message for the user, made from a
    // database failure (db::DbError::from): words, never the engine's text.
    bool describedInWords = false;
};

// Appends one record to catcherr.txt in the data folder:
//   " Error Prompt= <n>-<description>-<dd-MMM-yyyy>-<hh:mm:ss AM>-<last field>"
//   " ============ "
// Returns false when the log cannot be written (the caller still shows its message).
bool appendErrorLog(qint32 number, const QString& description, const QString& lastField);
// The same record in another log of the data folder (the voucher screens keep Stkrr.txt).
bool appendErrorLogTo(const QString& fileName, qint32 number, const QString& description,
                      const QString& lastField);

// The shared reaction to a trapped error: logs it and shows the message chosen
// by its number. A lost or refused database connection is said and the
// program runs on: the next action opens the connection again.
void handleError(const AppError& e);

// Saving procedures that handle their errors in place: log with the screen's
// caption as last field and show only the description (nothing for 380).
void handleErrorInPlace(const AppError& e, const QString& caption);

// Ends the program at once with the given exit code. Tests install a handler
// that throws instead, so the ending can be observed.
[[noreturn]] void endProgram(int code = 0);
void setEndProgramHandler(std::function<void(int)> handler);

// Thrown by the test handler of endProgram.
struct ProgramEnded {
    int code;
};

} // namespace telvo
