#pragma once
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace telvo::report {

struct FormatOptions {
    ValueFormat format = ValueFormat::Text;
    int decimals = -1;
    int maxDecimals = 0; // the places the figure needs, up to this many
    QString pattern;
    bool blankWhenZero = false;
    bool separators = false;
    QString prefix, suffix;
};

FormatOptions formatOf(const Element& e);

// A cell value as the report prints it (prefix and suffix included; nothing at
// all for a null value or a blanked zero).
QString formatValue(const QVariant& v, const FormatOptions& f);

// "Rupees One Lakh Twenty Thousand and Paise Fifty Only" (Indian numbering).
QString amountInWords(qint64 paise);

// A number read from a cell: whole numbers (paise, counts) stay exact.
struct Number {
    bool null = true;
    bool integral = true;
    qint64 i = 0;
    double d = 0;
    QVariant toVariant() const;
};
Number toNumber(const QVariant& v);

// A column the rows may have: rows given as an empty list carry no names.
constexpr int kUnknownColumn = -2;

// A column or a sum of columns and constants ("DEBIT - CREDIT", "AMT + 100"),
// resolved against the columns of a row set.
class Expression {
public:
    Expression() = default;
    // Throws ReportError when a column is missing.
    Expression(const QString& text, const RowSet& rows);
    bool isColumn() const { return m_terms.size() == 1 && m_terms[0].column >= 0 && m_terms[0].sign > 0; }
    int column() const { return isColumn() ? m_terms[0].column : -1; }
    bool empty() const { return m_terms.empty(); }
    // The plain value of a single column, or the sum as a number.
    QVariant value(const RowSet& rows, int row) const;
    Number number(const RowSet& rows, int row) const;
    // True when the cell counts (not null, not empty text).
    bool present(const RowSet& rows, int row) const;

private:
    struct Term {
        int sign = 1;
        int column = -1;
        Number constant;
    };
    std::vector<Term> m_terms;
};

// A field template: "{STUDENT_NAME} S/o {F_NAME}", "{DOB:date}", "{AMT:money}".
class Template {
public:
    Template() = default;
    Template(const QString& text, const RowSet& rows);
    QString render(const RowSet& rows, int row) const;

private:
    struct Part {
        QString literal;
        int column = -1;
        FormatOptions format;
    };
    std::vector<Part> m_parts;
};

} // namespace telvo::report
