#pragma once
#include <QListWidget>
#include <QVariantMap>
#include <functional>

class QAbstractItemView;

namespace telvo::ui {

// A search list picks on a double-click as it does on Enter: `pick` runs with
// the double-clicked row made current.
void pickOnDoubleClick(QAbstractItemView* list, std::function<void()> pick);

// The type-ahead pick list shared by the screens: a list laid over the screen
// that shows the rows a prefix query finds (the typed beginning is bound, never
// spliced), the first one selected. Enter or a double-click picks the selected
// row; Esc or leaving the list closes it without a pick.
class PickList : public QListWidget {
    Q_OBJECT
public:
    explicit PickList(const QString& name, QWidget* parent = nullptr);

    // Runs `sql` with `binds` plus ":p" = the trimmed beginning followed by "%",
    // and shows the list with its rows (text and key columns). Nothing found:
    // shows `noneMessage` (OK, no title of its own) and returns false.
    bool search(const QString& sql, const QString& beginning, const QString& textColumn,
                const QString& keyColumn, const QString& noneMessage, const QVariantMap& binds = {});
    // Shows every row of `sql` (no beginning); false when there is none.
    bool showAll(const QString& sql, const QString& textColumn, const QString& keyColumn);

    // Picks the selected row, as Enter would; false when nothing is selected.
    bool pickSelected();
    void dismiss();

signals:
    void picked(const QString& text, qint64 key);
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool fill(const QString& sql, const QVariantMap& binds, const QString& textColumn,
              const QString& keyColumn);
    bool m_picking = false;
};

} // namespace telvo::ui
