/*
 * Finds the words by which a user knows an entry field, and works in both directions. From a
 * field, fieldCaption tries a buddy label, then the parent's layout, then the label nearest on the
 * left by position. From a text, captionOfFieldHolding walks the top-level windows, compares the
 * text of their fields and asks fieldCaption to name a match, while a matching grid cell is named
 * by its column heading and row. That second search is handed to DbError as a callback, so the
 * data layer needs no knowledge of widgets.
 */
#include "platform/ui/FieldCaptions.h"

#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace telvo::ui {

namespace {

// simplified() also turns line breaks and runs of blanks into single blanks, so "&Bed  No" gives
// "Bed No" and a heading wrapped over two lines reads as one.
QString clean(QString caption) {
    caption.remove(QLatin1Char('&'));
    return caption.simplified();
}

QString labelText(QLayoutItem* item) {
    if (!item)
        return {};
    // An item that holds a nested layout or a spacer has no widget; the cast of null gives null,
    // and the answer is empty.
    if (auto* l = qobject_cast<QLabel*>(item->widget()))
        return clean(l->text());
    return {};
}

// The caption beside `field` in `layout` or in a layout nested in it.
QString captionInLayout(QLayout* layout, QWidget* field) {
    if (!layout)
        return {};
    // indexOf finds only the layout's own items. A field deeper down gives -1 here and is looked
    // for by the recursion below.
    const int at = layout->indexOf(field);
    if (at >= 0) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            if (auto* l = qobject_cast<QLabel*>(form->labelForField(field)))
                return clean(l->text());
            return {};
        }
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            // Empty cells are stepped over, but the first occupied one ends the walk even when it
            // is no label. With a label in column 0 and boxes in columns 1 and 2, the box in
            // column 2 stops at its neighbour instead of taking that neighbour's caption, and the
            // cell above is tried.
            for (int c = column - 1; c >= 0; --c)
                if (QLayoutItem* item = grid->itemAtPosition(row, c)) {
                    const QString beside = labelText(item);
                    if (!beside.isEmpty())
                        return beside;
                    break;
                }
            // A list under its heading: the label in the cell above.
            return row > 0 ? labelText(grid->itemAtPosition(row - 1, column)) : QString();
        }
        // Only a horizontal row gives a caption. The nearest earlier item that is not a spacer
        // decides alone: if it is another field, the answer is empty. A vertical box gives
        // nothing, which leaves the field to captionBeside.
        if (auto* box = qobject_cast<QBoxLayout*>(layout);
            box &&
            (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft))
            for (int k = at - 1; k >= 0; --k)
                if (QLayoutItem* item = box->itemAt(k); item && !item->spacerItem())
                    return labelText(item);
        return {};
    }
    // Only nested layouts are entered. The layout inside a child widget belongs to that widget and
    // is not searched.
    for (int k = 0; k < layout->count(); ++k)
        if (QLayout* inner = layout->itemAt(k)->layout()) {
            const QString found = captionInLayout(inner, field);
            if (!found.isEmpty())
                return found;
        }
    return {};
}

// A label of the same parent on the field's line, nearest to its left.
QString captionBeside(QWidget* field) {
    QWidget* parent = field->parentWidget();
    if (!parent)
        return {};
    // Geometry is relative to the parent, so it can be compared only between siblings; hence the
    // search takes direct children only.
    const QRect f = field->geometry();
    QLabel* best = nullptr;
    int bestGap = 0;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        // The label must end no further right than the field's left edge and share at least one
        // pixel row with it. For a field from 40 to 60 down, a label from 20 to 39 is passed over
        // and one from 35 to 50 counts.
        if (r.right() > f.left() || r.bottom() < f.top() || r.top() > f.bottom())
            continue;
        const int gap = f.left() - r.right();
        if (!best || gap < bestGap) {
            best = l;
            bestGap = gap;
        }
    }
    return best ? clean(best->text()) : QString();
}

// The row of a grid cell as the user finds it, to follow its column heading:
// " of " and the cell of the column the grid names its rows by (its
// "rowNameColumn" property: an employee, a document) or its row heading, else
// ", line " and its line number.
QString rowName(QTableWidget* g, int row) {
    bool named = false;
    // The flag tells column 0 apart from a property that was never set, since both give the number
    // 0.
    const int column = g->property(kRowNameColumn).toInt(&named);
    if (named)
        if (const QString cell = gridText(g, row, column); !cell.trimmed().isEmpty())
            return QStringLiteral(" of ") + cell.simplified();
    // A hidden row heading is not used, because the user could not find the row by it.
    if (!g->verticalHeader()->isHidden())
        if (QTableWidgetItem* head = g->verticalHeaderItem(row); head && !head->text().trimmed().isEmpty())
            return QStringLiteral(" of ") + clean(head->text());
    return QStringLiteral(", line %1").arg(row + 1);
}

// Only the first argument is simplified, so `text` must arrive simplified already, as
// captionOfFieldHolding passes it.
bool same(const QString& a, const QString& text) {
    return a.simplified().compare(text, Qt::CaseInsensitive) == 0;
}

// The caption of the field of `window` that holds `text`.
QString captionIn(QWidget* window, const QString& text) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* field = nullptr;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The line edit inside an editable list is found as a child of its own, but the
            // caption belongs to the list around it. That is also why the next branch takes only
            // lists that are not editable.
            if (same(e->text(), text))
                field = qobject_cast<QComboBox*>(e->parentWidget()) ? e->parentWidget() : e;
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            if (same(ui::comboText(c), text))
                field = c;
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (same(p->toPlainText(), text))
                field = p;
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            if (same(t->toPlainText(), text))
                field = t;
        } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            // A cell is named at once, without fieldCaption. Rows are searched from the top, and a
            // match in a column that has no heading item is passed over.
            for (int r = 0; r < g->rowCount(); ++r)
                for (int col = 0; col < g->columnCount(); ++col)
                    if (g->item(r, col) && same(gridText(g, r, col), text))
                        if (QTableWidgetItem* head = g->horizontalHeaderItem(col))
                            return clean(head->text()) + rowName(g, r);
        }
        if (field) {
            // A match without a caption does not end the search, as a later field with the same
            // text may have one.
            const QString caption = fieldCaption(field);
            if (!caption.isEmpty())
                return caption;
        }
    }
    return {};
}

} // namespace

QString fieldCaption(QWidget* field) {
    if (!field)
        return {};
    // The whole window is searched, since a buddy label may sit in another container than its
    // field. The first one found settles the caption and comes before any guess from the layout.
    for (QLabel* l : field->window()->findChildren<QLabel*>())
        if (l->buddy() == field)
            return clean(l->text());
    if (QWidget* parent = field->parentWidget()) {
        const QString found = captionInLayout(parent->layout(), field);
        if (!found.isEmpty())
            return found;
    }
    return captionBeside(field);
}

QString captionOfFieldHolding(const QString& value) {
    const QString text = value.simplified();
    // Without this, a blank value would match the first empty field that has a caption.
    if (text.isEmpty())
        return {};
    QWidgetList windows;
    if (QWidget* active = QApplication::activeWindow())
        windows << active;
    // Windows on screen come before hidden ones, so that of two fields holding the same text the
    // one the user can see is named.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w))
            windows << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!windows.contains(w))
            windows << w;
    for (QWidget* w : windows) {
        const QString caption = captionIn(w, text);
        if (!caption.isEmpty())
            return caption;
    }
    return {};
}

void installFieldCaptionLookup() {
    // The initialiser of a static local runs once, so every later call does nothing.
    static const bool installed = [] {
        db::DbError::setFieldCaptionLookup(&captionOfFieldHolding);
        return true;
    }();
    (void)installed;
}

} // namespace telvo::ui
