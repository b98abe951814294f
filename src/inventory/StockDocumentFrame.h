#pragma once
#include "inventory/StockFigure.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
class MasterAdd;
class EntryList;
} // namespace telvo::ui
namespace telvo::report {
class Report;
struct ReportQuery;
} // namespace telvo::report

namespace telvo::inventory {

class TypeAheadPick;

// The frame every stock document screen stands on: the list of stored
// documents (fraExisting), the toolbar (fratoolbar: Print, Edit, Delete,
// Add/Save, Close/Cancel) and the entry frame (fraEntry), with the modes
// Browse, Adding and Editing. Choosing a document clears every field and loads
// it whole or not at all; the screen then acts only on the key it loaded,
// whatever becomes of the list. A document gone meanwhile is refused by the
// writers with the series' own message.
class StockDocumentFrame : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Browse, Adding, Editing };

    StockDocumentFrame(const QString& windowName, const QString& caption, const QString& existingCaption,
                       QWidget* parent = nullptr);

    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();
    void clickPrint();
    // Chooses a stored document of the list, as a click does.
    bool chooseDocument(qint64 key);

    Mode mode() const { return m_mode; }
    std::optional<qint64> loadedKey() const { return m_loaded; }
    ui::EntryList* documents() const { return m_documents; }
    QString caption() const { return m_caption; }

    // The document's lines (after setLinesGrid): the rows that carry an item,
    // and the removal of one after asking, the rest renumbered.
    int lineCount() const;
    bool deleteLine(int row);
    // The stock figure shown beside the item of a line (lblQty, of itemChoice).
    QString stockText() const;

protected:
    QGroupBox* entryFrame() const { return m_entry; }
    QGroupBox* existingFrame() const { return m_existing; }
    QGroupBox* toolbarFrame() const { return m_toolbar; }

    // What each screen supplies.
    virtual void fillDocuments() = 0;
    virtual bool loadDocument(qint64 key) = 0;
    virtual void clearEntry() = 0;
    // Saves the entry: nullopt adds, a key rewrites that document. True when saved.
    // Save (its button, Alt+S, Enter on it) first commits a cell still being
    // typed and calls settleFigures, so saveDocument stores what is shown.
    virtual bool saveDocument(std::optional<qint64> key) = 0;
    // Works every figure shown (line amounts, totals, net) out again from the
    // lines before a save. A line loaded as stored and not changed keeps its
    // stored figures; a total that already agrees with the lines keeps a net
    // typed over.
    virtual void settleFigures() {}
    // Whether every figure box of the entry holds a figure it takes; a refusal
    // is shown with the focus on the box. Checked at Save before settleFigures.
    virtual bool typedFiguresTaken() { return true; }
    // The refusal of a figure box's text (a stores figure of four decimals)
    // too large to read: "" when it fits.
    static QString figureTooLargeRefusal(const QString& text, const QString& what);
    // A percentage box or cell (ST %, Vat %) has no amount bound, but one
    // holding a figure too large to read may not be left (the message names `what`).
    static void refuseFigureTooLarge(QLineEdit* box, const QString& what);
    // The bill's boxes at a save: the amounts within the program's bound, the
    // percentages readable; false with the refusal shown and the focus on the box.
    // A bill's own amount box (`what`: "total", "discount"...) may not be left
    // past the amount bound; the refusal names the figure as the writers do.
    static QString billAmountRefusal(const QString& text, const QString& what);
    static void refuseBillAmountPastBound(QLineEdit* box, const QString& what);
    // A quantity box (`what`: "Qty", "Free") may not be left past the bound
    // of a quantity; the refusal (quantityRefusal) speaks of the quantity.
    static void refuseQuantityPastBound(QLineEdit* box, const QString& what);
    // A figure box shows, once left, the figure it reads at the `places`
    // decimals of its column (rounded half away from zero there), in its
    // shortest form: the figure shown is the figure stored. A text too large
    // to read stays as typed for the box's own check to refuse.
    static void showFigureWhenLeft(QLineEdit* box, int places);
    // The check of one figure cell of a lines grid, before the line it makes
    // is checked: the VAT % (named `vatName`) readable, the rate within the
    // amount bound (said by the grid's amount columns), every other figure a
    // quantity within the bound of one, named by its column's heading.
    static QString figureCellRefusal(const QTableWidget* grid, int column, const QString& text,
                                     int rateColumn, int vatColumn, const QString& vatName);
    // Each amount box is given with the figure it holds, as above.
    using NamedBoxes = std::vector<std::pair<QLineEdit*, QString>>;
    static bool billBoxesTaken(const NamedBoxes& amounts, const NamedBoxes& percentages);
    // Whether every amount (two decimals) and percentage (four) box reads as a figure.
    static bool billBoxesReadable(std::initializer_list<QLineEdit*> amounts,
                                  std::initializer_list<QLineEdit*> percentages);
    virtual bool deleteDocument(qint64 key) = 0;
    // The Print button's print, and F5's in the document list (the same unless a screen says otherwise).
    virtual void printDocument(qint64 key) { (void)key; }
    virtual void printFromList(qint64 key) { printDocument(key); }
    virtual QString noDocumentToPrint() const { return QStringLiteral("No VOUCHER Selected for Printing"); }
    // After Add and Edit have opened the entry (the first field takes the
    // focus): by default the document's date (dateRow) takes it, today's date
    // put in for a new document.
    virtual void entryOpened();
    // Whether Add may open a new document (it says why not).
    virtual bool canAdd() { return true; }

    // The entry frame's fields, as every stock document screen makes them: a
    // text box of `maxLength`, an editable list that adds nothing typed, a
    // narrow button beside a list ("+", "...") and the Ins button of the lines.
    QLineEdit* entryLine(const char* name, int maxLength = 20);
    QComboBox* entryCombo(const char* name, int minimumChars);
    QPushButton* smallButton(const char* name, const QString& text, const QString& tip = {});
    QPushButton* insertButton();
    QLabel* entryLabel(const QString& text);
    // The document's date (DTPicker1, today's) captioned "Date :" in the first
    // row of the entry frame's grid `g`.
    ui::DateEdit* dateRow(QGridLayout* g);
    // The item of a line: its "+" (cmdNew), its list (cboItem) and its stock
    // figure (lblQty), and the type-ahead under them (lstItem, yellow) whose
    // pick shows the item (`picked`).
    struct ItemChoice {
        QPushButton* add;
        QComboBox* list;
        QLabel* stock;
    };
    ItemChoice itemChoice();
    TypeAheadPick* itemTypeAhead(QComboBox* item, std::function<void(qint64)> picked);
    // An item picked for a line, shown: chosen in `item` (after `refill` when
    // the list lacks it), the pick list hidden, its rate in `rate` and the
    // stock `figure` gives in `stock`. A database failure is reported.
    void showPickedItem(qint64 itemId, QComboBox* item, const std::function<void()>& refill,
                        QListWidget* pick, QLineEdit* rate, QLabel* stock,
                        const std::function<TenThousandths()>& figure);
    // The item a line is inserted with (its name, code text and unit of
    // issue); nullopt when it is there no more.
    struct LineItem {
        QString name, code, unit;
    };
    static std::optional<LineItem> lineItem(qint64 itemId);
    // The item's stock figure beside its list (lblQty), in red.
    QLabel* stockFigureLabel();
    // The lines grid (vsFlexDetails) of `columns`, its item-key column hidden
    // and its name column stretched, set as the screen's lines (setLinesGrid).
    QTableWidget* makeLinesGrid(int columns, int numberColumn, int keyColumn, int nameColumn,
                                MessageService::Icon questionIcon = MessageService::Icon::None);

    // The grid of the document's lines, its number and item-key columns, and
    // the icon of the screen's questions about lines. Delete in the grid
    // while entering removes the current line.
    void setLinesGrid(QTableWidget* grid, int numberColumn, int keyColumn,
                      MessageService::Icon questionIcon = MessageService::Icon::None);
    // A new last row of the lines, numbered; its row.
    int appendLine();
    // The questions of a line's insertion. Whether `item` holds a chosen item
    // (and, where a quantity is given, one above nought); when not, asks to
    // correct: Yes goes back to the item, No to `onNo` when given.
    bool lineItemChosen(QComboBox* item, std::optional<TenThousandths> quantity = std::nullopt,
                        QWidget* onNo = nullptr);
    // An item that is there no more: whether to open the item master.
    bool askNewItem();
    // The "+" and F2 road of a list of items or of suppliers: add() opens
    // their master, and the entry saved there is listed by `refill` and chosen.
    enum class MasterOf { Items, Suppliers };
    ui::MasterAdd* masterAdd(QComboBox* list, MasterOf of, std::function<void()> refill);
    // After an insertion: whether more lines follow.
    bool askMoreItems(const QString& title);
    // A line's boxes each read as a figure: a box whose number has more whole
    // digits than a figure holds is refused with a message naming `line` (and
    // gets the focus), never cut or read as 0. True when every box reads.
    bool lineFiguresFit(const QString& line, std::initializer_list<QLineEdit*> boxes, const QString& title);
    // A line whose amount passes the amount bound (lineBoundRefusal's text, ""
    // when within) is refused with that message; the focus goes to `onRefusal`.
    bool lineWithinBound(const QString& refusal, const QString& title, QWidget* onRefusal);
    // Before a line is removed, and after (the totals worked out again).
    virtual void lineRemoving() {}
    virtual void linesChanged() {}

    // The key of the document being changed, while Editing, and the document
    // of `kind` the stock figures leave out for it.
    std::optional<qint64> editedKey() const;
    std::optional<EditedDocument> edited(StockKind kind) const;
    // The sum of the lines' `column` for one item (the key column's).
    TenThousandths linesSumOf(qint64 itemId, int column) const;
    // Whether the lists keep to the current firm, and the ":firm" bind when they do.
    static bool firmScoped();
    static QVariantMap firmBinds(bool scoped);
    // Fills the document list from a query giving key and text.
    void fillDocumentsFrom(const QString& sql, const QVariantMap& binds);
    // Reads a document through `read` (false when it is there no more): a
    // database failure is reported; a document gone meanwhile is said with
    // `goneText` and the list read again. True when it was read.
    bool readDocument(const std::function<bool()>& read, const QString& goneText);
    // Asks `prompt`, then removes through `remove`: a refusal is shown and the
    // list read again; a database failure is logged and reported. True when removed.
    bool removeDocument(const QString& prompt, const std::function<void()>& remove);
    // Prints the report `build` makes straight to the printer; when it could
    // not, the failure is logged and `failText` said. True when printed.
    bool printStraight(const std::function<report::Report()>& build, const QString& failText);
    // Prints `layout` over the rows of `rows`, the firm's name in txtFirmName, as printStraight.
    bool printRows(const QString& layout, const report::ReportQuery& rows, const QString& failText);

    // Back to Browse with the list read again (after a save or delete).
    void reloadAndBrowse();
    void onLoad();
    void setMode(Mode m);
    // Lays out the three frames; screens call it after building their fields.
    void finishLayout();
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaving the document list without a document chosen in it is refused
    // (the focus goes back), unless the list is empty or the focus goes to
    // Add or Close: a new document or the way out stay open.
    void leavingDocuments(QWidget* old, QWidget* now);

    Mode m_mode = Mode::Browse;
    QString m_caption;
    std::optional<qint64> m_loaded;
    QTableWidget* m_lines = nullptr;
    ui::DateEdit* m_date = nullptr;
    QLabel* m_stockFigure = nullptr;
    int m_numberColumn = 0, m_keyColumn = 0;
    MessageService::Icon m_questionIcon = MessageService::Icon::None;
    QGroupBox *m_entry = nullptr, *m_existing = nullptr, *m_toolbar = nullptr;
    QPushButton *m_print = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_add = nullptr,
                *m_close = nullptr;
    ui::EntryList* m_documents = nullptr;
};

} // namespace telvo::inventory
