#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace telvo::inventory {

// The type-ahead pick of the stock screens: Enter in a list's combo searches
// the names beginning with the typed text (bound, never spliced) and shows
// them in a pick list under it, the first highlighted; Enter or a double-click
// there puts the picked entry alone into the combo, chosen, and hands its key
// on; the pick list hides whenever it loses the focus. No match says so.
class TypeAheadPick : public QObject {
    Q_OBJECT
public:
    // `sql` selects the key and text columns with a ":pattern" placeholder
    // matched by db::Dialect::ciLike, e.g. the items whose ITEM_NAME matches it,
    // ordered by ITEM_NAME.
    TypeAheadPick(QComboBox* combo, QListWidget* list, QString sql, QString textColumn, QString keyColumn,
                  QString notFound, QObject* parent = nullptr);

    // The two searches of the stock screens, items and suppliers by the start
    // of their name, each with its own pick list: a child of `window` named
    // `listName`, floating at `where`, hidden until a search fills it.
    static TypeAheadPick* items(QComboBox* combo, QWidget* window, const QString& listName,
                                const QRect& where);
    static TypeAheadPick* suppliers(QComboBox* combo, QWidget* window, const QString& listName,
                                    const QRect& where);
    QListWidget* list() const;

    // Runs the search for the combo's text; false (after the message) when nothing matches.
    bool search();
    // Takes the highlighted entry of the pick list; false when none is.
    bool take();
    // Puts one entry alone into the combo, chosen.
    void setOnly(qint64 key, const QString& text);
    // Puts its key handling before every other filter of the combo (the
    // form's Enter-to-next-field, installed later, would take Enter first).
    void takeKeysFirst();

    std::function<void(qint64 key)> onPicked;
    // A search whose query depends on other fields (the class and section of a
    // student search): the query text and its further bound values, asked at
    // each search. The ":pattern" placeholder is bound as always.
    std::function<QString()> sqlFor;
    std::function<QVariantMap()> bindsFor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The combo, its edit line and the pick list are widgets of the screen,
    // deleted with it in any order, while this (a child of the screen too) may
    // still be asked to filter their last events. They are kept as widgets and
    // taken as their class only while they still are one (not being deleted).
    QComboBox* combo() const;
    QPointer<QWidget> m_combo;
    QPointer<QWidget> m_edit;
    QPointer<QWidget> m_list;
    QString m_sql, m_text, m_key, m_notFound;
};

} // namespace telvo::inventory
