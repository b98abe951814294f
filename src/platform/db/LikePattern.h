#pragma once
#include <QString>

namespace telvo::db {

// What a typed text's own LIKE wild cards do in a pattern.
enum class Wildcards {
    Kept,   // "%" and "_" typed by the user keep their meaning
    Literal // every character of the text matches itself
};

// The typed text as (the start of) a pattern for Dialect::ciLike, whose LIKE
// names "\" as its escape character on both backends: a "\" typed always
// matches itself, so a search finds the same rows on SQLite (whose LIKE has no
// escape character of its own) and PostgreSQL (whose LIKE takes "\" as one).
inline QString likeText(const QString& typed, Wildcards wildcards) {
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') ||
            (wildcards == Wildcards::Literal && (c == QLatin1Char('%') || c == QLatin1Char('_'))))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace telvo::db
