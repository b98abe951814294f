// No list leaves the place of its empty values to the backend: SQLite sorts
// NULL as the lowest value and PostgreSQL as the highest, so every sort key of
// every ORDER BY in the program's SQL that may hold NULL says where NULLs go
// (NULLS FIRST or NULLS LAST). The check reads the SQL texts of src/ (the C++
// string literals, joined as the code joins them) and the table definitions
// of schema/, and fails on a sort key that may be NULL and says nothing.
//
// The rules, and why each key they pass cannot be NULL:
// - a column declared NOT NULL or PRIMARY KEY, read from a table the statement
//   names in its FROM or an inner JOIN (a column of a table brought in by an
//   outer join is NULL on the rows without a match, whatever its declaration);
// - an unqualified column that every table of the statement holding it
//   declares NOT NULL (or a key), and none of them outer-joined;
// - a literal, COUNT(...), COALESCE(...) or IFNULL(...) with an argument that
//   is never NULL, a CASE whose every branch and ELSE are never NULL, the
//   case, trimming, length and type functions of such a value, and such values
//   joined by || or arithmetic;
// - a name the statement's select list gives (... AS name) to such a value;
// - a key column the code splices in by a name it calls a key (keyColumn,
//   m_series.lineKey, the keyColumns of a table's primary key): a key is
//   never NULL.
// How the SQL text is read: literals side by side or joined by + make one
// text; a value joined between them, or put in by .arg(), is read when it is
// a literal, a named text of the same file (const QString kName = ...), or
// either of two such (cond ? a : b, both then checked as keys of the list).
// An ORDER BY added to a text built apart is read with the tables of the
// nearest text before it that has a FROM, then with those of its file.
// Anything else (a column of a derived, temporary or catalogue table, a value
// the check cannot read, a select-list position) is taken as nullable: it
// says where NULLs go, even where it is a key, since the check cannot tell.
#include "SourceScan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString kRoot = QStringLiteral(QT_TESTCASE_SOURCEDIR "/..");

// A value the code splices into the SQL text (an argument of .arg, a variable
// joined with +), which the check cannot read.
constexpr QChar kSpliced = QChar(0x1);

struct Table {
    QSet<QString> columns;
    QSet<QString> notNull;
};
using Schema = QHash<QString, Table>;

QString unquoted(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('`'))))
        name = name.mid(1, name.size() - 2);
    return name.toUpper();
}

// The parts of `text` between the commas outside brackets and quotes.
QStringList topLevelSplit(const QString& text) {
    QStringList parts;
    int depth = 0, from = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(from, i - from);
            from = i + 1;
        }
    }
    parts << text.mid(from);
    return parts;
}

QString withoutSqlComments(QString sql) {
    static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
    return sql.remove(comment);
}

Schema readSchema() {
    Schema schema;
    QDirIterator it(kRoot + QStringLiteral("/schema"), {QStringLiteral("*.sql")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    static const QRegularExpression create(
        QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([\"\\w]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alter(
        QStringLiteral("ALTER\\s+TABLE\\s+([\"\\w]+)\\s+ADD\\s+(?:COLUMN\\s+)?([\"\\w]+)([^;]*);"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b|\\bPRIMARY\\s+KEY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableKey(
        QStringLiteral("^\\s*(?:CONSTRAINT\\s+\\w+\\s+)?PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression constraint(
        QStringLiteral("^\\s*(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString sql = withoutSqlComments(QString::fromUtf8(f.readAll()));
        for (auto m = create.globalMatch(sql); m.hasNext();) {
            const auto hit = m.next();
            int depth = 1, at = int(hit.capturedEnd());
            const int from = at;
            for (; at < sql.size() && depth > 0; ++at)
                depth += sql[at] == QLatin1Char('(') ? 1 : sql[at] == QLatin1Char(')') ? -1 : 0;
            Table& t = schema[unquoted(hit.captured(1))];
            for (const QString& def : topLevelSplit(sql.mid(from, at - 1 - from))) {
                if (const auto key = tableKey.match(def); key.hasMatch()) {
                    for (const QString& c : key.captured(1).split(QLatin1Char(',')))
                        t.notNull << unquoted(c);
                    continue;
                }
                if (def.trimmed().isEmpty() || constraint.match(def).hasMatch())
                    continue;
                const QString name =
                    unquoted(def.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0));
                t.columns << name;
                if (notNull.match(def).hasMatch())
                    t.notNull << name;
            }
        }
        for (auto m = alter.globalMatch(sql); m.hasNext();) {
            const auto hit = m.next();
            Table& t = schema[unquoted(hit.captured(1))];
            const QString name = unquoted(hit.captured(2));
            t.columns << name;
            if (notNull.match(hit.captured(3)).hasMatch())
                t.notNull << name;
        }
    }
    return schema;
}

// One SQL text as the code builds it from adjacent literals, with the source
// position of each of its characters (-1 for a spliced value).
struct Chain {
    QString text;
    QList<int> at;
};

// The arguments of the .arg() calls that follow a literal, in order.
QStringList argsOf(const QString& after, int* end = nullptr) {
    static const QRegularExpression arg(QStringLiteral("^\\s*\\)?\\s*\\.arg\\s*\\("));
    QStringList out;
    int at = 0;
    for (auto m = arg.match(after); m.hasMatch(); m = arg.match(after.mid(at))) {
        at += int(m.capturedEnd());
        int depth = 1, from = at;
        for (; at < after.size() && depth > 0; ++at)
            depth += after[at] == QLatin1Char('(') ? 1 : after[at] == QLatin1Char(')') ? -1 : 0;
        out << topLevelSplit(after.mid(from, at - 1 - from));
    }
    if (end)
        *end = at;
    return out;
}

// What a value spliced into SQL text stands for: a literal's text; a key
// column, where the code names the value a key (...Key, ...keyColumn, the
// ...keyColumns of a primary key); the
// dialect's row lock; or a value the check cannot read.
constexpr QChar kKey = QChar(0x2);

// The named texts of the file being read (`const QString kName = QStringLiteral("...")`,
// `const char* kName = "..."`), which a statement may splice in by name.
QHash<QString, QString> g_constants;

QString valueOf(const QString& expression) {
    QString e = expression.trimmed();
    static const QRegularExpression named(QStringLiteral("^(?:QLatin1String\\s*\\(\\s*)?(\\w+)\\s*\\)?$"));
    if (const auto m = named.match(e); m.hasMatch() && g_constants.contains(m.captured(1)))
        return g_constants.value(m.captured(1));
    // Brackets around the whole value, or left over from the call it ends.
    while (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')')))
        e = e.mid(1, e.size() - 2).trimmed();
    if (e.count(QLatin1Char(')')) > e.count(QLatin1Char('(')) && e.endsWith(QLatin1Char(')')))
        e.chop(1);
    if (e == QLatin1String("QString()") || e == QLatin1String("{}"))
        return QString();
    // Either of two values: both are checked, as two keys of the list.
    static const QRegularExpression either(QStringLiteral("^[^?\"]+\\?([^:]+):(.+)$"));
    if (const auto m = either.match(e); m.hasMatch()) {
        const QString a = valueOf(m.captured(1)), b = valueOf(m.captured(2));
        if (a == QString(kSpliced) && b == a)
            return a;
        return a.isEmpty() ? b : b.isEmpty() ? a : a + QStringLiteral(", ") + b;
    }
    static const QRegularExpression literal(
        QStringLiteral("^(?:QStringLiteral|QLatin1String)?\\s*\\(?\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)?$"));
    if (const auto m = literal.match(e); m.hasMatch() && !m.captured(1).contains(QLatin1Char('%')))
        return m.captured(1);
    static const QRegularExpression key(QStringLiteral("^[\\w.>-]*(?:[kK]ey|[kK]eyColumns?)$"));
    if (key.match(e).hasMatch())
        return QString(kKey);
    if (e.contains(QLatin1String("forUpdate()")))
        return QStringLiteral(" FOR UPDATE");
    return QString(kSpliced);
}

// The string literals of a C++ source, joined where the code joins them:
// literals side by side, or a literal + a literal (QStringLiteral/QLatin1String
// around them); a value joined between them with + is a spliced value, and so
// is a %1 placeholder.
QList<Chain> chainsOf(const QString& src) {
    struct Literal {
        int from, to; // the content, without the quotes
    };
    QList<Literal> literals;
    for (int i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        if (c == QLatin1Char('/') && i + 1 < src.size() && src[i + 1] == QLatin1Char('/')) {
            while (i < src.size() && src[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < src.size() && src[i + 1] == QLatin1Char('*')) {
            const int end = int(src.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? int(src.size()) : end + 1;
        } else if (c == QLatin1Char('\'')) {
            // A character literal (or a digit separator, which the next quote ends alike).
            ++i;
            while (i < src.size() && src[i] != QLatin1Char('\'') && src[i] != QLatin1Char('\n'))
                i += src[i] == QLatin1Char('\\') ? 2 : 1;
        } else if (c == QLatin1Char('R') && i + 1 < src.size() && src[i + 1] == QLatin1Char('"') &&
                   (i == 0 || !src[i - 1].isLetterOrNumber())) {
            const int open = int(src.indexOf(QLatin1Char('('), i + 2));
            const QString delimiter = QLatin1Char(')') + src.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = int(src.indexOf(delimiter, open));
            literals << Literal{open + 1, end};
            i = end + int(delimiter.size()) - 1;
        } else if (c == QLatin1Char('"')) {
            const int from = i + 1;
            ++i;
            while (i < src.size() && src[i] != QLatin1Char('"'))
                i += src[i] == QLatin1Char('\\') ? 2 : 1;
            literals << Literal{from, i};
        }
    }
    static const QRegularExpression joinedGap(
        QStringLiteral("^(?:\\s|\\)|\\+|QStringLiteral\\s*\\(|QLatin1String\\s*\\(|u8?|L)*$"));
    static const QRegularExpression splicedGap(QStringLiteral(
        "^[\\s)]*\\+([^;{}\"]*)\\+[\\s(]*(?:QStringLiteral\\s*\\(|QLatin1String\\s*\\()?\\s*$"));
    static const QRegularExpression trailingPlus(QStringLiteral("^[\\s)]*\\+"));
    QList<Chain> chains;
    Chain chain;
    // The placeholders of the chain being built: where each is and its number.
    QList<std::pair<int, int>> placeholders;
    auto finish = [&](const QString& after) {
        int argsEnd = 0;
        const QStringList args = argsOf(after, &argsEnd);
        QList<int> numbers;
        for (const auto& ph : placeholders)
            if (!numbers.contains(ph.second))
                numbers << ph.second;
        std::sort(numbers.begin(), numbers.end());
        Chain done;
        int next = 0;
        for (const auto& ph : placeholders) {
            for (; next < ph.first; ++next) {
                done.text += chain.text[next];
                done.at << chain.at[next];
            }
            const int which = int(numbers.indexOf(ph.second));
            const QString value = which < args.size() ? valueOf(args[which]) : QString(kSpliced);
            done.text += value;
            for (int i = 0; i < value.size(); ++i)
                done.at << -1;
            next = ph.first + 1;
        }
        for (; next < chain.text.size(); ++next) {
            done.text += chain.text[next];
            done.at << chain.at[next];
        }
        // A value joined after the last literal ends the text.
        const QString rest = after.mid(argsEnd);
        if (const auto plus = trailingPlus.match(rest); plus.hasMatch()) {
            const QString value = valueOf(rest.mid(plus.capturedEnd()).section(QLatin1Char(';'), 0, 0));
            done.text += value;
            for (int i = 0; i < value.size(); ++i)
                done.at << -1;
        }
        chains << done;
        chain = Chain{};
        placeholders.clear();
    };
    for (int k = 0; k < literals.size(); ++k) {
        const Literal& l = literals[k];
        if (k > 0) {
            const QString gap = src.mid(literals[k - 1].to + 1, l.from - 1 - (literals[k - 1].to + 1));
            if (const auto spliced = splicedGap.match(gap);
                spliced.hasMatch() && !joinedGap.match(gap).hasMatch()) {
                const QString value = valueOf(spliced.captured(1));
                chain.text += value;
                for (int i = 0; i < value.size(); ++i)
                    chain.at << -1;
            } else if (!joinedGap.match(gap).hasMatch()) {
                finish(src.mid(literals[k - 1].to + 1, 400));
            }
        }
        for (int p = l.from; p < l.to; ++p) {
            if (src[p] == QLatin1Char('\\') && p + 1 < l.to) {
                const QChar e = src[p + 1];
                chain.text += e == QLatin1Char('n') || e == QLatin1Char('t') ? QChar(' ') : e;
                chain.at << p + 1;
                ++p;
                continue;
            }
            // A placeholder of .arg(), filled in when the chain ends.
            if (src[p] == QLatin1Char('%') && p + 1 < l.to && src[p + 1].isDigit()) {
                placeholders << std::pair{int(chain.text.size()), src[p + 1].digitValue()};
                chain.text += kSpliced;
                chain.at << -1;
                ++p;
                continue;
            }
            chain.text += src[p];
            chain.at << p;
        }
    }
    finish(literals.isEmpty() ? QString() : src.mid(literals.last().to + 1, 400));
    return chains;
}

// The tables a statement reads, by the names it calls them (their aliases and
// their own names), and whether each comes in by an outer join.
struct Source {
    QString table;
    bool outer = false;
};
using Sources = QHash<QString, QList<Source>>;

Sources sourcesOf(const QString& sql, const Schema& schema) {
    Sources out;
    static const QRegularExpression ref(
        QStringLiteral("\\b(FROM|JOIN|,)\\s+([\"\\w]+)(?=(?:\\s+(?:AS\\s+)?([\"\\w]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression outerBefore(QStringLiteral("\\b(LEFT|RIGHT|FULL)(\\s+OUTER)?\\s+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords{
        QStringLiteral("WHERE"),  QStringLiteral("INNER"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),   QStringLiteral("JOIN"),  QStringLiteral("ON"),    QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),  QStringLiteral("CROSS"), QStringLiteral("UNION"), QStringLiteral("LIMIT"),
        QStringLiteral("HAVING"), QStringLiteral("SET"),   QStringLiteral("USING"), QStringLiteral("OUTER")};
    for (auto m = ref.globalMatch(sql); m.hasNext();) {
        const auto hit = m.next();
        const QString table = unquoted(hit.captured(2));
        if (!schema.contains(table))
            continue;
        Source s{table, hit.captured(1).compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0 &&
                            outerBefore.match(sql.left(hit.capturedStart())).hasMatch()};
        out[table] << s;
        const QString alias = unquoted(hit.captured(3));
        if (!alias.isEmpty() && !keywords.contains(alias))
            out[alias] << s;
    }
    return out;
}

// A statement's text and the tables it names. An ORDER BY the code adds to a
// text built apart (its FROM in another literal) is read with the names of the
// nearest text before it that has a FROM (the statement being built), and of
// every statement of its file where that text does not name the key's table:
// there a name stands for each table it names anywhere in the file, and the
// key must be never NULL in all of them.
struct Statement {
    QString sql;
    Sources sources;
    const Schema* schema;
    Sources fileSources = {};
    Sources before = {};
};

bool neverNull(const QString& expression, const Statement& st, int depth = 0);

// The arguments of the call that fills `e` whole (`NAME(args)`), or none.
std::optional<std::pair<QString, QStringList>> call(const QString& e) {
    static const QRegularExpression head(QStringLiteral("^(\\w+)\\s*\\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(e);
    if (!m.hasMatch())
        return std::nullopt;
    // The closing bracket must close the call's own bracket.
    const QString inner = m.captured(2);
    int depth = 0;
    for (const QChar c : inner) {
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        if (depth < 0)
            return std::nullopt;
    }
    return std::pair{m.captured(1).toUpper(), topLevelSplit(inner)};
}

bool columnNeverNull(const QString& qualifier, const QString& column, const Statement& st) {
    if (!qualifier.isEmpty()) {
        QList<Source> named = st.sources.value(qualifier);
        if (named.isEmpty() && st.sources.isEmpty())
            named = st.before.value(qualifier);
        if (named.isEmpty())
            named = st.fileSources.value(qualifier);
        return !named.isEmpty() && std::all_of(named.begin(), named.end(), [&](const Source& s) {
            return !s.outer && st.schema->value(s.table).notNull.contains(column);
        });
    }
    bool found = false;
    auto holds = [&](const Sources& in) {
        for (const auto& named : in)
            for (const Source& s : named)
                if (st.schema->value(s.table).columns.contains(column))
                    return true;
        return false;
    };
    const Sources& pool = !st.sources.isEmpty() ? st.sources : holds(st.before) ? st.before : st.fileSources;
    for (const auto& named : pool)
        for (const Source& s : named) {
            const Table t = st.schema->value(s.table);
            if (!t.columns.contains(column))
                continue;
            if (s.outer || !t.notNull.contains(column))
                return false;
            found = true;
        }
    if (found)
        return true;
    // A name the select list gives to a value.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString flat = QString(st.sql).replace(spaces, QStringLiteral(" "));
    const QRegularExpression alias(
        QStringLiteral("(?:^|[\\s,(])AS \"?%1\"?(?=[\\s,)]|$)").arg(QRegularExpression::escape(column)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = alias.match(flat);
    if (!m.hasMatch())
        return false;
    // The value named: back from AS to the comma or SELECT that opens it.
    int depth = 0, from = int(m.capturedStart());
    while (from > 0) {
        const QChar c = flat[from - 1];
        if (c == QLatin1Char(')'))
            ++depth;
        else if (c == QLatin1Char('(')) {
            if (depth == 0)
                break;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0)
            break;
        --from;
    }
    QString value = flat.mid(from, m.capturedStart() - from).trimmed();
    static const QRegularExpression select(QStringLiteral("^.*\\bSELECT\\s+(DISTINCT\\s+)?"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    value.remove(select);
    return !value.isEmpty() && value.compare(column, Qt::CaseInsensitive) != 0 && neverNull(value, st, 1);
}

bool neverNull(const QString& expression, const Statement& st, int depth) {
    const QString e = expression.trimmed();
    if (e.isEmpty() || e.contains(kSpliced) || depth > 8)
        return false;
    static const QRegularExpression literal(QStringLiteral("^(?:-?\\d+(?:\\.\\d+)?|'(?:[^']|'')*')$"));
    if (literal.match(e).hasMatch())
        return true;
    if (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')'))) {
        int d = 0;
        bool whole = true;
        for (int i = 0; i < e.size() - 1; ++i) {
            d += e[i] == QLatin1Char('(') ? 1 : e[i] == QLatin1Char(')') ? -1 : 0;
            if (d == 0) {
                whole = false;
                break;
            }
        }
        if (whole)
            return neverNull(e.mid(1, e.size() - 2), st, depth + 1);
    }
    static const QRegularExpression spliceKey(QStringLiteral("^(?:[\"\\w]+\\.)?\\x{2}$"));
    if (spliceKey.match(e).hasMatch())
        return true;
    static const QRegularExpression column(QStringLiteral("^(?:([\"\\w]+)\\.)?([\"\\w]+)$"));
    if (const auto m = column.match(e); m.hasMatch()) {
        if (e.at(0).isDigit())
            return false; // a select-list position
        return columnNeverNull(unquoted(m.captured(1)), unquoted(m.captured(2)), st);
    }
    if (const auto c = call(e)) {
        const auto& [name, args] = *c;
        if (name == QLatin1String("COUNT"))
            return true;
        if (name == QLatin1String("COALESCE") || name == QLatin1String("IFNULL"))
            return std::any_of(args.begin(), args.end(),
                               [&](const QString& a) { return neverNull(a, st, depth + 1); });
        static const QSet<QString> sameAsFirst{QStringLiteral("UPPER"), QStringLiteral("LOWER"),
                                               QStringLiteral("TRIM"),  QStringLiteral("LTRIM"),
                                               QStringLiteral("RTRIM"), QStringLiteral("LENGTH"),
                                               QStringLiteral("ABS"),   QStringLiteral("CAST")};
        if (sameAsFirst.contains(name) && !args.isEmpty()) {
            static const QRegularExpression as(QStringLiteral("\\s+AS\\s+\\w+(\\s*\\([^)]*\\))?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
            return neverNull(QString(args.first()).remove(as), st, depth + 1);
        }
        return false;
    }
    static const QRegularExpression caseWhen(QStringLiteral("^CASE\\b(.*)\\bEND$"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = caseWhen.match(e); m.hasMatch()) {
        static const QRegularExpression branch(
            QStringLiteral("\\b(?:THEN|ELSE)\\s+(.*?)(?=\\s+(?:WHEN|ELSE|END)\\b|$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QString body = m.captured(1);
        if (!body.contains(QRegularExpression(QStringLiteral("\\bELSE\\b"),
                                              QRegularExpression::CaseInsensitiveOption)) ||
            body.contains(
                QRegularExpression(QStringLiteral("\\bCASE\\b"), QRegularExpression::CaseInsensitiveOption)))
            return false;
        bool any = false;
        for (auto b = branch.globalMatch(body); b.hasNext();) {
            any = true;
            if (!neverNull(b.next().captured(1), st, depth + 1))
                return false;
        }
        return any;
    }
    // Values joined by || or arithmetic, outside brackets.
    int d = 0;
    QList<int> cuts;
    for (int i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        d += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        if (d == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') ||
                       (c == QLatin1Char('|') && i + 1 < e.size() && e[i + 1] == QLatin1Char('|'))))
            cuts << i;
    }
    if (!cuts.isEmpty()) {
        int from = 0;
        for (int cut : cuts) {
            if (!neverNull(e.mid(from, cut - from), st, depth + 1))
                return false;
            from = cut + (e[cut] == QLatin1Char('|') ? 2 : 1);
        }
        return neverNull(e.mid(from), st, depth + 1);
    }
    return false;
}

struct Finding {
    QString file;
    int line;
    int insertAt; // where the place of NULLs would be written; -1 when not in one literal
    bool descending;
    QString key;
};

// The ORDER BY clauses read, by the kind of file that holds them.
QHash<QString, int> g_clausesRead;

// The sort keys of one ORDER BY, from `from` (just after the words) to its end.
void checkOrderBy(const Chain& chain, int from, const Statement& st, const QString& file, const QString& src,
                  QList<Finding>& out) {
    ++g_clausesRead[QFileInfo(file).suffix()];
    int depth = 0, end = from;
    static const QRegularExpression stop(
        QStringLiteral("^\\s*\\b(LIMIT|OFFSET|FOR|UNION|FETCH|ROWS|RANGE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (; end < chain.text.size(); ++end) {
        const QChar c = chain.text[end];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')')) {
            if (depth == 0)
                break;
            --depth;
        } else if (c == QLatin1Char(';') && depth == 0)
            break;
        else if (depth == 0 && (end == from || !chain.text[end - 1].isLetterOrNumber()) &&
                 stop.match(chain.text.mid(end, 12)).hasMatch())
            break;
    }
    int start = from;
    static const QRegularExpression nulls(QStringLiteral("\\bNULLS\\s+(FIRST|LAST)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collate(QStringLiteral("\\s+COLLATE\\s+\\S+\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString clause = chain.text.mid(from, end - from);
    int offset = 0;
    for (const QString& part : topLevelSplit(clause)) {
        const int partEnd = start + offset + int(part.size());
        offset += int(part.size()) + 1;
        QString key = part.trimmed();
        if (key.isEmpty() || nulls.match(key).hasMatch())
            continue;
        const auto dir = direction.match(key);
        const bool descending =
            dir.hasMatch() && dir.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        key.remove(direction).remove(collate);
        if (neverNull(key, st))
            continue;
        // The key's last character in the source, when the key ends in a literal.
        int last = partEnd - 1;
        while (last > from && chain.text[last].isSpace())
            --last;
        const int source = chain.at.value(last, -1);
        const int line = source < 0 ? 0 : int(src.left(source).count(QLatin1Char('\n'))) + 1;
        int firstSource = -1;
        for (int i = start; i < partEnd && firstSource < 0; ++i)
            firstSource = chain.at.value(i, -1);
        out << Finding{file,
                       line ? line
                            : (firstSource < 0 ? 0 : int(src.left(firstSource).count(QLatin1Char('\n'))) + 1),
                       source < 0 ? -1 : source + 1, descending,
                       QString(key).replace(kSpliced, QStringLiteral("<spliced>"))};
    }
}

QList<Finding> findings(const Schema& schema) {
    QList<Finding> out;
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& path : sourcescan::sourcePaths()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString src = QString::fromUtf8(f.readAll());
        const QString file = QDir(kRoot).relativeFilePath(path);
        g_constants.clear();
        static const QRegularExpression constant(QStringLiteral(
            "\\bconst(?:expr)?\\s+(?:QString|char\\s*\\*|char|QLatin1String)\\s+(\\w+)(?:\\[\\])?\\s*=\\s*"
            "(?:QStringLiteral\\s*\\(|QLatin1String\\s*\\()?\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)?\\s*"
            ";"));
        static const QRegularExpression pieces(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        for (auto m = constant.globalMatch(src); m.hasNext();) {
            const auto hit = m.next();
            QString text;
            for (auto p = pieces.globalMatch(hit.captured(2)); p.hasNext();)
                text += p.next().captured(1);
            g_constants.insert(hit.captured(1), text);
        }
        const QList<Chain> chains = chainsOf(src);
        Sources fileSources;
        for (const Chain& chain : chains) {
            const Sources named = sourcesOf(chain.text, schema);
            for (auto n = named.begin(); n != named.end(); ++n)
                fileSources[n.key()] << n.value();
        }
        Sources before;
        for (const Chain& chain : chains) {
            const Sources own = sourcesOf(chain.text, schema);
            for (auto m = orderBy.globalMatch(chain.text); m.hasNext();) {
                const auto hit = m.next();
                const Statement st{chain.text, own, &schema, fileSources, before};
                checkOrderBy(chain, int(hit.capturedEnd()), st, file, src, out);
            }
            if (!own.isEmpty())
                before = own;
        }
    }
    // The statements of the schema's own files (the checks a step runs).
    QDirIterator sql(kRoot + QStringLiteral("/schema"), {QStringLiteral("*.sql")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (sql.hasNext()) {
        const QString path = sql.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString src = QString::fromUtf8(f.readAll());
        static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
        QString text = src;
        for (auto m = comment.globalMatch(src); m.hasNext();) {
            const auto hit = m.next();
            text.replace(hit.capturedStart(), hit.capturedLength(),
                         QString(hit.capturedLength(), QLatin1Char(' ')));
        }
        int from = 0;
        for (const QString& statement : text.split(QLatin1Char(';'))) {
            Chain chain{statement, {}};
            for (int i = 0; i < statement.size(); ++i)
                chain.at << from + i;
            from += int(statement.size()) + 1;
            for (auto m = orderBy.globalMatch(chain.text); m.hasNext();) {
                const auto hit = m.next();
                checkOrderBy(chain, int(hit.capturedEnd()),
                             Statement{chain.text, sourcesOf(chain.text, schema), &schema},
                             QDir(kRoot).relativeFilePath(path), src, out);
            }
        }
    }
    return out;
}

} // namespace

class TestNullOrders : public QObject {
    Q_OBJECT
private slots:
    // The schema is read: a key, a NOT NULL column and a plain one of a table.
    void schemaRead() {
        const Schema s = readSchema();
        QVERIFY(s.value(QStringLiteral("SUBJECT_MASTER")).notNull.contains(QStringLiteral("SUBJECT_ID")));
        QVERIFY(s.value(QStringLiteral("SUBJECT_MASTER")).columns.contains(QStringLiteral("SUBJECT_NAME")));
        QVERIFY(!s.value(QStringLiteral("SUBJECT_MASTER")).notNull.contains(QStringLiteral("SUBJECT_NAME")));
    }

    // The rules on statements of their own: what passes and what is refused.
    void rules_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("refused");
        auto row = [](const char* name, const char* code, int refused) {
            QTest::newRow(name) << QString::fromLatin1(code) << refused;
        };
        row("a name", R"x(q("SELECT * FROM SUBJECT_MASTER ORDER BY SUBJECT_NAME");)x", 1);
        row("a name placed",
            R"x(q("SELECT * FROM SUBJECT_MASTER ORDER BY SUBJECT_NAME NULLS FIRST, SUBJECT_ID");)x", 0);
        row("a key", R"x(q("SELECT * FROM SUBJECT_MASTER S ORDER BY S.SUBJECT_ID DESC");)x", 0);
        row("a key of an outer join", R"x(q("SELECT * FROM BOOK_MASTER B LEFT JOIN SUBJECT_MASTER S ON "
              "S.SUBJECT_ID = B.SUBJECT_ID ORDER BY S.SUBJECT_ID");)x",
            1);
        row("joined literals",
            R"x(q(QStringLiteral("SELECT * FROM SUBJECT_MASTER ") + QStringLiteral("ORDER BY ")
              + QStringLiteral("SUBJECT_NAME, SUBJECT_ID"));)x",
            1);
        row("a spliced key",
            R"x(q(QStringLiteral("SELECT * FROM SUBJECT_MASTER ORDER BY ") + order + QStringLiteral(", SUBJECT_ID"));)x",
            1);
        row("an .arg key", R"x(q(QStringLiteral("SELECT * FROM SUBJECT_MASTER ORDER BY %1").arg(k));)x", 1);
        row("a value never NULL",
            R"x(q("SELECT COALESCE(SUBJECT_NAME, '') AS N FROM SUBJECT_MASTER ORDER BY N, UPPER(COALESCE(MEDIUM, ''))");)x",
            0);
        row("a value that may be",
            R"x(q("SELECT UPPER(SUBJECT_NAME) AS N FROM SUBJECT_MASTER ORDER BY N");)x", 1);
        row("a value joined after",
            R"x(q(QStringLiteral("SELECT * FROM SUBJECT_MASTER ORDER BY ") + kColumns);)x", 1);
        row("a window's order",
            R"x(q("SELECT ROW_NUMBER() OVER (ORDER BY SUBJECT_NAME) FROM SUBJECT_MASTER");)x", 1);
    }
    void rules() {
        QFETCH(QString, code);
        QFETCH(int, refused);
        const Schema schema = readSchema();
        QList<Finding> out;
        static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"));
        for (const Chain& chain : chainsOf(code))
            for (auto m = orderBy.globalMatch(chain.text); m.hasNext();) {
                const auto hit = m.next();
                checkOrderBy(chain, int(hit.capturedEnd()),
                             Statement{chain.text, sourcesOf(chain.text, schema), &schema},
                             QStringLiteral("code"), code, out);
            }
        QCOMPARE(int(out.size()), refused);
    }

    void everySortKeyPlacesItsNulls() {
        const QList<Finding> found = findings(readSchema());
        for (const Finding& f : found)
            qInfo().noquote() << QStringLiteral(
                                     "%1:%2: %3 may be NULL and its ORDER BY does not say where NULLs go "
                                     "[insert %4 %5]")
                                     .arg(f.file)
                                     .arg(f.line)
                                     .arg(f.key)
                                     .arg(f.insertAt)
                                     .arg(f.descending ? QStringLiteral("LAST") : QStringLiteral("FIRST"));
        // The sources were read: the clauses of the program's files and of the schema's.
        QVERIFY2(g_clausesRead.value(QStringLiteral("cpp")) > 300, "the program's SQL was not read");
        QVERIFY2(g_clausesRead.value(QStringLiteral("sql")) > 0, "the schema's SQL was not read");
        QVERIFY2(
            found.isEmpty(),
            qPrintable(
                QStringLiteral("%1 sort keys leave the place of NULLs to the backend").arg(found.size())));
    }
};

QTEST_MAIN(TestNullOrders)
#include "tst_nullorders.moc"
