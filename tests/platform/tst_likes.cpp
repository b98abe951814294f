// A search text finds the same rows on both backends whatever characters it
// holds: every LIKE of the program's SQL is the dialect's case-insensitive
// match (Dialect::ciLike, which names "\" as its escape character on both
// backends), and every pattern the program makes from a typed text (the text
// joined with "%") is made by db::likeText, which makes a typed "\" match
// itself. The check reads src/ and fails, naming the place, on a LIKE written
// elsewhere (a LIKE against a fixed pattern in the SQL text, no typed text in
// it, excepted) and on a "%" joined to a text outside likeText's statement.
#include "SourceScan.h"

#include <QRegularExpression>

using namespace sourcescan;

namespace {

QString statementAt(const QString& code, qsizetype at) {
    qsizetype from = at, to = at;
    while (from > 0 && code[from - 1] != QLatin1Char(';') && code[from - 1] != QLatin1Char('{') &&
           code[from - 1] != QLatin1Char('}'))
        --from;
    while (to < code.size() && code[to] != QLatin1Char(';'))
        ++to;
    return code.mid(from, to - from);
}

QStringList refusedPlaces(const Source& s) {
    QStringList out;
    if (s.path == QLatin1String("src/platform/db/Dialect.h") ||
        s.path == QLatin1String("src/platform/db/LikePattern.h"))
        return out;
    // The SQL keyword: in upper case anywhere, in lower case before a value.
    static const QRegularExpression like(QStringLiteral("\\bLIKE\\b|\\blike\\s+(?=upper\\s*\\(|:\\w|\\?)"));
    static const QRegularExpression fixedPattern(QStringLiteral("^\\s*'"));
    for (auto m = like.globalMatch(s.code); m.hasNext();) {
        const auto hit = m.next();
        if (fixedPattern.match(s.code.mid(hit.capturedEnd(), 8)).hasMatch())
            continue;
        out << place(s, hit.capturedStart()) + QStringLiteral(" LIKE written outside Dialect::ciLike");
    }
    static const QRegularExpression wildcard(
        QStringLiteral("\\+\\s*QLatin1Char\\('%'\\)|QLatin1Char\\('%'\\)\\s*\\+|\\+\\s*\"%\"|\"%\"\\s*\\+"));
    for (auto m = wildcard.globalMatch(s.code); m.hasNext();) {
        const auto hit = m.next();
        if (!statementAt(s.code, hit.capturedStart()).contains(QLatin1String("likeText(")))
            out << place(s, hit.capturedStart()) + QStringLiteral(" a pattern made without db::likeText");
    }
    return out;
}

} // namespace

class TestLikes : public QObject {
    Q_OBJECT
private slots:
    void everyLikeIsTheDialects() {
        const QStringList places = placesIn(refusedPlaces);
        QVERIFY2(places.isEmpty(), qPrintable(places.join(QLatin1Char('\n'))));
    }

    void theCheckSeesEachLike_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::newRow("written") << "sql = QStringLiteral(\"WHERE UPPER(NAME) LIKE UPPER(:p)\");" << true;
        QTest::newRow("lower case") << "sql = QStringLiteral(\"where name like :p\");" << true;
        QTest::newRow("split") << "sql = QStringLiteral(\"WHERE NAME LIKE \"\n\"UPPER(:p)\");" << true;
        QTest::newRow("fixed pattern") << "sql = QStringLiteral(\"WHERE name LIKE 'sqlite_%'\");" << false;
        QTest::newRow("dialect") << "sql = db::Dialect::ciLike(QStringLiteral(\"NAME\"), QStringLiteral(\":p\"));"
                                 << false;
        QTest::newRow("sentence") << "label->setText(QStringLiteral(\"Use Like Chars %\"));" << false;
        QTest::newRow("words") << "show(QStringLiteral(\"looks like a name\"));" << false;
        QTest::newRow("pattern") << "q.bind(QStringLiteral(\":p\"), text.trimmed() + QLatin1Char('%'));" << true;
        QTest::newRow("pattern before") << "b[k] = QLatin1Char('%') + text;" << true;
        QTest::newRow("escaped pattern")
            << "q.bind(QStringLiteral(\":p\"), db::likeText(t, db::Wildcards::Kept) + QLatin1Char('%'));" << false;
    }
    void theCheckSeesEachLike() {
        QFETCH(QString, code);
        QFETCH(bool, refused);
        const Source s{QStringLiteral("src/x/y.cpp"), withoutComments(code)};
        QCOMPARE(!refusedPlaces(s).isEmpty(), refused);
    }
};

QTEST_MAIN(TestLikes)
#include "tst_likes.moc"
