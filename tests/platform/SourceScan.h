#pragma once
// Reading the program's own sources for the checks that scan them: every
// .cpp and .h under src/, with its comments blanked out (the code and its
// string literals kept, at their places, so offsets give line numbers).
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace sourcescan {

struct Source {
    QString path; // relative to the project, "src/..."
    QString code; // comments replaced by blanks, newlines kept
};

inline QString root() {
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/..");
}

// `text` with its // and /* */ comments blanked; strings and characters kept.
inline QString withoutComments(const QString& text) {
    QString out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                state = Line;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = Block;
            else if (c == QLatin1Char('"'))
                state = String;
            else if (c == QLatin1Char('\''))
                state = Char;
            break;
        case String:
        case Char:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == (state == String ? QLatin1Char('"') : QLatin1Char('\'')))
                state = Code;
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            }
            break;
        }
        if ((state == Line || state == Block) && out[i] != QLatin1Char('\n'))
            out[i] = QLatin1Char(' ');
    }
    return out;
}

// The paths of every .cpp and .h under src/, sorted.
inline QStringList sourcePaths() {
    QDirIterator it(root() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

inline QList<Source> sources() {
    QList<Source> out;
    for (const QString& path : sourcePaths()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        out.push_back({path.mid(path.indexOf(QLatin1String("/src/")) + 1),
                       withoutComments(QString::fromUtf8(f.readAll()))});
    }
    return out;
}

// What `check` finds in each source of src/, in file order. Fails the test
// when src/ cannot be read whole.
template <class Check> QStringList placesIn(Check check) {
    const QList<Source> all = sources();
    if (all.size() < 100)
        qFatal("src/ holds only %d sources", int(all.size()));
    QStringList places;
    for (const Source& s : all)
        places << check(s);
    return places;
}

// "src/x/y.cpp:12", the place of offset `at` of `s`.
inline QString place(const Source& s, qsizetype at) {
    return QStringLiteral("%1:%2").arg(s.path).arg(s.code.left(at).count(QLatin1Char('\n')) + 1);
}

} // namespace sourcescan
