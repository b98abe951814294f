#pragma once
#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;

namespace telvo::ui {

// The list of existing entries of a master screen: an always-open list under an
// edit line. Each entry shows a text and keeps a whole-number key. A click (or
// the arrow keys) on an entry chooses it and puts its text in the edit line;
// typing into the edit line leaves nothing chosen (the list scrolls to the
// first entry that begins with the typed text); Enter on a typed text that
// equals an entry chooses that entry.
class EntryList : public QWidget {
    Q_OBJECT
public:
    explicit EntryList(QWidget* parent = nullptr);

    void clear();
    void addEntry(const QString& text, qint64 key);
    // Keeps the entries in alphabetical order of their text as they are added.
    void setSorted(bool sorted) { m_sorted = sorted; }
    // The edit line turns pink while it has the focus.
    void setFocusColour(bool on) { m_focusColour = on; }
    // Enter in the edit line or the list chooses the entry after the chosen
    // one (the first when none is chosen), as the Down key of a list does.
    void setEnterStepsDown(bool on) { m_enterStepsDown = on; }
    int count() const;
    QString entryText(int row) const;
    qint64 entryKey(int row) const;
    int row(qint64 key) const; // -1 when no entry has the key

    // The chosen entry (-1 / nullopt when nothing is chosen).
    int chosenRow() const { return m_chosen; }
    std::optional<qint64> chosenKey() const;
    // Chooses the entry with the key, as a click would (emits chosen()).
    bool choose(qint64 key);
    // Chooses the entry in the given row, as a click would.
    bool chooseRow(int row);

    QString text() const;
    // Sets the edit line's text; the entry whose text equals it stays chosen,
    // otherwise nothing is chosen. Emits nothing.
    void setText(const QString& text);

    QLineEdit* editLine() const { return m_edit; }
    QListWidget* listView() const { return m_list; }

signals:
    // The user (or choose()) chose an entry.
    void chosen(qint64 key);
    // The user typed into the edit line: nothing is chosen any more.
    void typedOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(int row, bool notify);

    QLineEdit* m_edit;
    QListWidget* m_list;
    int m_chosen = -1;
    bool m_sorted = false;
    bool m_quiet = false;
    bool m_focusColour = false;
    bool m_enterStepsDown = false;
};

} // namespace telvo::ui
