#include "setup/ProgramTables.h"

#include "platform/db/Catalogue.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace telvo::setup {

namespace {

using db::SqlQuery;

// The schema the installation is in: where an unqualified TELVO_SCHEMA
// reaches through the login's search path (empty when none does).
QString installationSchema(db::Db& d) {
    return SqlQuery::scalar(d, QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid "
                                              "= c.relnamespace WHERE c.oid = to_regclass('telvo_schema') "
                                              "AND c.relkind IN ('r', 'p')"))
        .toString();
}

// The program's tables of schema :s as a common table expression "ours"
// (oid, name, owner), with the table names bound as :t0, :t1, ...
struct OwnTables {
    QString with;
    QVariantMap params;
};

OwnTables ownTables(const QString& schema) {
    OwnTables out;
    QStringList marks;
    const QStringList names = programTables();
    for (int i = 0; i < names.size(); ++i) {
        const QString mark = QStringLiteral(":t%1").arg(i);
        marks << mark;
        out.params.insert(mark, names[i].toLower());
    }
    out.params.insert(QStringLiteral(":s"), schema);
    out.with =
        QStringLiteral("WITH ours AS (SELECT c.oid, c.relname, c.relowner FROM pg_class c JOIN "
                       "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :s AND c.relkind IN "
                       "('r', 'p') AND c.relname IN (%1)) ")
            .arg(marks.join(QStringLiteral(", ")));
    return out;
}

QStringList texts(db::Db& d, const QString& sql, const QVariantMap& params) {
    SqlQuery q(d, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The aggregates the program's schema files make ("CREATE AGGREGATE name (type)").
QStringList programAggregates(db::Db& d) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+AGGREGATE\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\(\\s*([A-Za-z0-9_ ]+)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const db::SchemaRunner runner(d);
    for (const QString& file : db::SchemaRunner::files())
        for (const QString& st : runner.statements(file))
            if (const auto m = re.match(st); m.hasMatch())
                out << m.captured(1).toLower() + QLatin1Char('(') + m.captured(2).trimmed().toLower() +
                           QLatin1Char(')');
    return out;
}

[[noreturn]] void refuseInWords(const QString& sentence) {
    // A failure the program puts into words: no statement of its own to log.
    throw db::DbError(db::kGenericDbError, sentence);
}

} // namespace

void replaceProgramTables(db::Db& d, const std::function<void()>& loadNew) {
    QString schema = installationSchema(d);
    const bool installed = !schema.isEmpty();
    if (!installed) {
        db::Catalogue::makeCreationSchema(d);
        schema = db::Catalogue::creationSchema(d);
    }
    const OwnTables own = ownTables(schema);
    const QStringList present =
        texts(d,
              own.with + QStringLiteral(
                             "SELECT format('%I.%I', CAST(:s AS TEXT), relname) FROM ours ORDER BY relname"),
              own.params);
    if (!installed && !present.isEmpty())
        refuseInWords(QStringLiteral("The database holds the tables %1, of the program's names, without "
                                     "the program's installation; they are not the program's to replace.")
                          .arg(present.join(QStringLiteral(", "))));

    // Objects of the database that are not the program's and rest on its
    // tables (a view, a reference from another schema's table): a restore
    // would have to drop them with the tables, so it is refused.
    const QStringList dependents = texts(
        d,
        own.with + QStringLiteral(
                       "SELECT DISTINCT format('%I.%I', dn.nspname, dc.relname) FROM pg_depend dep JOIN "
                       "pg_rewrite r ON dep.classid = CAST('pg_rewrite' AS regclass) AND dep.objid = r.oid "
                       "JOIN pg_class dc ON dc.oid = r.ev_class JOIN pg_namespace dn ON dn.oid = "
                       "dc.relnamespace WHERE dep.refclassid = CAST('pg_class' AS regclass) AND "
                       "dep.refobjid IN (SELECT oid FROM ours) AND dc.oid NOT IN (SELECT oid FROM ours) "
                       "UNION SELECT format('%I.%I', dn.nspname, dc.relname) FROM pg_constraint k JOIN "
                       "pg_class dc ON dc.oid = k.conrelid JOIN pg_namespace dn ON dn.oid = dc.relnamespace "
                       "WHERE k.contype = 'f' AND k.confrelid IN (SELECT oid FROM ours) AND k.conrelid NOT "
                       "IN (SELECT oid FROM ours) ORDER BY 1"),
        own.params);
    if (!dependents.isEmpty())
        refuseInWords(
            QStringLiteral("The database's objects %1 rest on the program's tables, which a restore "
                           "replaces; they are not the program's to drop.")
                .arg(dependents.join(QStringLiteral(", "))));

    // The owner of the installation, and the grants the owner of each table
    // gave on it, to be given again on the table made anew (formatted by
    // the server, which quotes the names).
    const QString owner =
        installed
            ? texts(d,
                    own.with + QStringLiteral("SELECT pg_get_userbyid(relowner) FROM ours WHERE relname "
                                              "= 'telvo_schema'"),
                    own.params)
                  .value(0)
            : QString();
    struct Grant {
        QString table, statement;
    };
    std::vector<Grant> grants;
    {
        SqlQuery q(
            d,
            own.with +
                QStringLiteral(
                    "SELECT format('%I.%I', CAST(:s AS TEXT), o.relname), format('GRANT %s ON TABLE %I.%I TO "
                    "%s%s', a.privilege_type, CAST(:s AS TEXT), o.relname, CASE WHEN a.grantee = 0 THEN "
                    "'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, CASE WHEN "
                    "a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END) FROM ours o JOIN "
                    "pg_class c ON c.oid = o.oid CROSS JOIN LATERAL aclexplode(c.relacl) a "
                    "WHERE a.grantor = o.relowner AND a.grantee <> o.relowner ORDER BY 1, 2"));
        for (auto it = own.params.begin(); it != own.params.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            grants.push_back({q.value(0).toString(), q.value(1).toString()});
    }

    if (!present.isEmpty())
        d.exec(QStringLiteral("DROP TABLE ") + present.join(QStringLiteral(", ")));
    for (const QString& aggregate : programAggregates(d)) {
        const QVariantMap p{{QStringLiteral(":s"), schema}, {QStringLiteral(":a"), aggregate}};
        const QString drop =
            SqlQuery::scalar(
                d,
                QStringLiteral("SELECT format('DROP AGGREGATE %I.%s', CAST(:s AS TEXT), CAST(:a AS TEXT)) "
                               "WHERE to_regprocedure(format('%I.%s', CAST(:s AS TEXT), CAST(:a AS TEXT))) "
                               "IS NOT NULL"),
                p)
                .toString();
        if (!drop.isEmpty())
            d.exec(drop);
    }

    // The tables are made again where they were: that schema first on this
    // transaction's path, the login's own path after it.
    SqlQuery::scalar(d,
                     QStringLiteral("SELECT set_config('search_path', format('%I', CAST(:s AS TEXT)) || ', ' "
                                    "|| current_setting('search_path'), true)"),
                     {{QStringLiteral(":s"), schema}});
    loadNew();

    if (!owner.isEmpty()) {
        const QStringList owned =
            texts(d,
                  own.with + QStringLiteral(
                                 "SELECT format('ALTER TABLE %I.%I OWNER TO %I', CAST(:s AS TEXT), relname, "
                                 "CAST(:o AS TEXT)) FROM ours WHERE relowner <> (SELECT oid FROM "
                                 "pg_roles WHERE rolname = :o) ORDER BY relname"),
                  [&] {
                      QVariantMap p = own.params;
                      p.insert(QStringLiteral(":o"), owner);
                      return p;
                  }());
        for (const QString& st : owned)
            d.exec(st);
    }
    for (const Grant& g : grants)
        // A table a later schema file took away has no grant to receive.
        if (SqlQuery::scalar(d, QStringLiteral("SELECT to_regclass(:t) IS NOT NULL"),
                             {{QStringLiteral(":t"), g.table}})
                .toBool())
            d.exec(g.statement);
}

} // namespace telvo::setup
