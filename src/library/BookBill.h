#pragma once
#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::library {

// One title line of a book bill: the book and how many copies were bought.
struct BookLine {
    qint64 lineNo = 0;    // the line's number within its bill (the grid's "No")
    qint64 subjectId = 0; // SUBJECT_MASTER key
    QString subjectName;  // shown only; the subject is kept by its id
    QString bookName;
    qint64 quantity = 0; // copies bought
    QString author;
    QString publication;
    Money rate; // price of one copy
    QString edition;
    QString volume; // as typed on the title line, upper case on the copies
    QString pages;  // digits of a number
    QString medium; // "ENGLISH" or "HINDI"

    Money amount() const { return rate * quantity; }
};

// A supplier's bill of books with its title lines.
struct BookBill {
    std::optional<qint64> billId; // empty for a new bill
    qint64 voucherNo = 0;         // given when the bill is first saved
    QString billNo;
    QDate billDate;
    qint64 vendorId = 0;
    QString remark;
    QString orderNo;
    QDate orderDate;  // null when none
    Money amountPaid; // "Amount Paid:"
    QList<BookLine> lines;

    Money total() const {
        Money t;
        for (const BookLine& l : lines)
            t += l.amount();
        return t;
    }
};

// One copy of a bill as the writer reports it.
struct BookCopy {
    qint64 accessionNo = 0;
    qint64 seriesNumber = 0;
    QString code;
    qint64 lineNo = 0;
};

} // namespace telvo::library
