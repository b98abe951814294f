#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace telvo::db {

class Db;

// A column of a master that keeps a figure in hundredths (an amount, a rate, a
// percentage), held to the program's amount bound whoever writes the row, and
// the name a refusal gives it.
struct BoundFigure {
    QString column;
    QString caption;
    bool amount = true; // refused in rupees; a percentage or marks by its name alone
};

// Where one master's entries are written: its table and key column, and the
// figures its rows hold to the amount bound.
struct MasterRows {
    QString table;     // e.g. "CAST_MASTER"
    QString keyColumn; // e.g. "CAST_ID"
    QList<BoundFigure> figures;
};

// Writes one entry of a master: a new row, its key taken from the number
// allocator inside the saving transaction, or the stored row `key`, locked and
// read again first (gone: a DbError, nothing written). `columns` and `values`
// pair up; the names come from the program, the values are bound. A figure
// past the amount bound is refused with RowRefused ("<caption> can be at most
// <largest amount> rupees.", or without "rupees" for a percentage or marks),
// naming the field, and nothing is written.
// Returns the key. The master screen saves through it; tests drive it from
// several connections.
qint64 writeMasterRow(Db& db, const MasterRows& rows, const QStringList& columns, const QVariantList& values,
                      std::optional<qint64> key);

} // namespace telvo::db
