/*
 * Builds the catalogue form and takes the user from ticked criteria to a coloured list of copies,
 * and from one copy to its holders. Enter in an entry goes through eventFilter() to lookup(),
 * whose pick list puts the chosen text back into the entry and moves the focus on. The Search
 * button runs search(), which takes its conditions from criteria() and refills the results grid. A
 * double click there hands the row to showHolders(), which reads the copy's accession number back
 * out of the grid. While the holders are shown the search frame is disabled, and hideHolders()
 * reverses both steps.
 */
#include "library/frmOPAC.h"

#include "library/CloseScreen.h"
#include "library/PickList.h"
#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {

// Gives the results grid and the holders grid the same look. The white background is only the
// ground: search() sets the colour of each result cell itself.
void styleGrid(QTableWidget* g) {
    ui::makeListGrid(g);
    g->verticalHeader()->hide();
    g->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(255,255,192); } "
                                    "QTableWidget { gridline-color: rgb(224,224,224); background: white; }"));
}
} // namespace

frmOPAC::frmOPAC(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmOPAC"));
    setWindowTitle(QStringLiteral("Online Public Access Catalogue..."));
    auto* root = new QVBoxLayout(this);
    m_search = new QGroupBox(this);
    m_search->setObjectName(QStringLiteral("fraSearch"));
    auto* sl = new QVBoxLayout(m_search);
    auto* g = new QGridLayout;
    struct Def {
        const char* box;
        const char* caption;
        const char* entry;
        const char* list;
        CatalogueSearch::Lookup lookup;
    };
    // The order of these rows is relied on elsewhere: criteria() pairs them by position with its
    // own list of fields, and the focus chain below addresses them by index. A new criterion has
    // to be added in all three places.
    const Def defs[] = {
        {"chkAuthor", "Author", "txtAuthor", "lstAuthor", CatalogueSearch::Lookup::Author},
        {"chkAccNo", "Accession No.", "txtAccession", "lstAccession", CatalogueSearch::Lookup::Accession},
        {"chkBookName", "Book Name", "txtBookName", "lstBook", CatalogueSearch::Lookup::BookName},
        {"chkSubject", "Subject Name", "txtSubjectName", "lstSubject", CatalogueSearch::Lookup::Subject},
        {"chkISBN", "ISBN No.", "txtISBN", "lstISBN", CatalogueSearch::Lookup::Isbn},
        {"chkRack", "Rack No.", "txtRack", "lstRack", CatalogueSearch::Lookup::Rack},
    };
    int row = 0;
    for (const Def& d : defs) {
        auto* box = new QCheckBox(QLatin1String(d.caption), m_search);
        box->setObjectName(QLatin1String(d.box));
        auto* entry = new QLineEdit(m_search);
        entry->setObjectName(QLatin1String(d.entry));
        entry->setMaxLength(255);
        entry->installEventFilter(this);
        // The list is a child of the form and is put in no layout, so it needs a geometry of its
        // own.
        auto* list = new PickList(QLatin1String(d.list), this);
        list->setGeometry(200, 40, 320, 220);
        g->addWidget(box, row / 2, (row % 2) * 2);
        g->addWidget(entry, row / 2, (row % 2) * 2 + 1);
        // The next widget stays null here because it may be an entry or date box that does not
        // exist yet; it is filled in once all of them are built.
        m_criteria << Criterion{box, entry, list, d.lookup, nullptr};
        ++row;
    }
    m_dates = new QCheckBox(QStringLiteral("Accession Date"), m_search);
    m_dates->setObjectName(QStringLiteral("chkAccession"));
    // Both dates start at today, so ticking the box without changing them asks for today only.
    m_from = new ui::DateEdit(QDate::currentDate(), m_search);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), m_search);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    m_like = new QCheckBox(QStringLiteral("Use Like Chars %"), m_search);
    m_like->setObjectName(QStringLiteral("chkLike"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_dates);
    dates->addWidget(new QLabel(QStringLiteral("From"), m_search));
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("To"), m_search));
    dates->addWidget(m_to);
    dates->addWidget(m_like);
    dates->addStretch();
    auto* search = new QPushButton(QStringLiteral("&Search"), m_search);
    search->setObjectName(QStringLiteral("cmdSearch"));
    auto* close = new QPushButton(QStringLiteral("&Close"), m_search);
    close->setObjectName(QStringLiteral("cmdClose"));
    dates->addWidget(search);
    dates->addWidget(close);
    sl->addLayout(g);
    sl->addLayout(dates);
    m_results = new QTableWidget(m_search);
    m_results->setObjectName(QStringLiteral("flexBook"));
    styleGrid(m_results);
    sl->addWidget(m_results, 1);
    root->addWidget(m_search, 1);

    // Where the focus goes after a pick.
    QLineEdit* bookName = m_criteria[2].entry;
    QLineEdit* subject = m_criteria[3].entry;
    m_criteria[0].next = bookName;
    m_criteria[1].next = bookName;
    m_criteria[2].next = subject;
    m_criteria[3].next = m_from;
    m_criteria[4].next = m_from;
    m_criteria[5].next = m_from;
    // The lambda keeps a copy of the criterion, so the next pointers must be set before this loop.
    // Connected earlier, the copy would hold the null pointer and the focus call after a pick
    // would crash.
    for (const Criterion& c : m_criteria) {
        connect(c.list, &PickList::picked, this, [c](const QString& text, qint64) {
            c.entry->setText(text);
            c.next->setFocus();
        });
    }

    m_show = new QGroupBox(this);
    m_show->setObjectName(QStringLiteral("fraShow"));
    auto* showLayout = new QVBoxLayout(m_show);
    m_holders = new QTableWidget(m_show);
    m_holders->setObjectName(QStringLiteral("msfShow"));
    styleGrid(m_holders);
    auto* hide = new QPushButton(QStringLiteral("&Hide"), m_show);
    hide->setObjectName(QStringLiteral("cmdHide"));
    showLayout->addWidget(m_holders);
    showLayout->addWidget(hide, 0, Qt::AlignRight);
    m_show->hide();
    root->addWidget(m_show);

    // The local button named search hides the method inside this constructor, hence the explicit
    // this->.
    connect(search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(); });
    connect(hide, &QPushButton::clicked, this, [this] { hideHolders(); });
    connect(m_results, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { showHolders(r); });
    resize(1100, 600);
}

// Turns the form into search conditions. An unticked criterion stays without a value, whatever its
// entry holds, while a ticked one with an empty entry is passed on as empty text.
CatalogueCriteria frmOPAC::criteria() const {
    CatalogueCriteria c;
    // Same order as the criteria built in the constructor: index 2 is the Book Name box and so
    // fills bookName.
    std::optional<QString>* fields[] = {&c.author,  &c.accessionCode, &c.bookName,
                                        &c.subject, &c.isbn,          &c.rack};
    for (int i = 0; i < m_criteria.size(); ++i)
        if (m_criteria[i].box->isChecked())
            *fields[i] = m_criteria[i].entry->text();
    if (m_dates->isChecked()) {
        c.billFrom = m_from->date();
        c.billTo = m_to->date();
    }
    c.like = m_like->isChecked();
    return c;
}

// Runs the query before touching the grid, so after a database error the earlier results are still
// listed and 0 is returned.
int frmOPAC::search() {
    QList<CatalogueHit> hits;
    try {
        hits = CatalogueSearch().search(criteria());
    } catch (const db::DbError& e) {
        setWindowTitle(QStringLiteral("Online Public Access Catalogue..."));
        handleError(e.toAppError());
        return 0;
    }
    // clear() drops the header items as well as the cells, so the headers are set again on every
    // search.
    m_results->clear();
    m_results->setRowCount(0);
    const QStringList headers{QStringLiteral("AUTHOR"),
                              QStringLiteral("BOOK NAME"),
                              QStringLiteral("AC CODE"),
                              QStringLiteral("SUBJECT"),
                              QStringLiteral("MEDIUM"),
                              QStringLiteral("MRP"),
                              QString(),
                              QString(),
                              QString(),
                              QStringLiteral("ISBN NO"),
                              QStringLiteral("RACK NO")};
    m_results->setColumnCount(int(headers.size()));
    ui::setGridHeaders(m_results, headers, {35, 60, 7, 10, 10, 7, 0, 0, 0, 0, 0});
    messages().show(QStringLiteral("Total search Results = ' %1 ' ").arg(hits.size()), QString(),
                    MessageService::Icon::Information);
    m_results->setRowCount(int(hits.size()));
    for (int r = 0; r < hits.size(); ++r) {
        const CatalogueHit& h = hits[r];
        // The cells must follow the header order. The three columns without a caption, 6 to 8,
        // carry the two statuses and the accession number, and showHolders() depends on the number
        // being in column 8.
        const QStringList cells{h.author,        h.bookName,   h.code,
                                h.subject,       h.medium,     h.mrp,
                                h.libraryStatus, h.bankStatus, QString::number(h.accessionNo),
                                h.isbn,          h.rack};
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_results, r, c, cells[c]);
        const QColor colour = h.unavailable() ? QColor(255, 55, 55) : QColor(255, 255, 255);
        // item() returns null for a cell that has no item, so the colouring comes after the loop
        // that puts the texts in.
        for (int c = 0; c < cells.size(); ++c)
            m_results->item(r, c)->setBackground(colour);
    }
    setWindowTitle(QStringLiteral("Online Public Access Catalogue..."));
    return int(hits.size());
}

// Leaves the form as it was and returns false for a row outside the grid, for a database error and
// for a copy without holders; only a copy with holders switches to the second frame.
bool frmOPAC::showHolders(int row) {
    if (row < 0 || row >= m_results->rowCount())
        return false;
    QList<CopyHolder> holders;
    try {
        holders = CatalogueSearch().holders(ui::gridText(m_results, row, 8).toLongLong());
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (holders.isEmpty()) {
        messages().show(QStringLiteral("Book Available in Library"), QString(),
                        MessageService::Icon::Information);
        return false;
    }
    // The results grid sits inside this frame, so disabling it also stops a double click on
    // another copy until the holders are hidden.
    m_search->setEnabled(false);
    m_show->show();
    m_holders->clear();
    m_holders->setColumnCount(6);
    ui::setGridHeaders(m_holders,
                       {QStringLiteral("ISSUE DATE"), QStringLiteral("RETURN DATE"),
                        QStringLiteral("STUDENT NAME"), QStringLiteral("COURSE"), QStringLiteral("SEM"),
                        QStringLiteral("SOURCE")},
                       {0, 0, 60, 15, 15, 15});
    m_holders->setRowCount(int(holders.size()));
    for (int r = 0; r < holders.size(); ++r) {
        const CopyHolder& h = holders[r];
        // The empty text keeps the place of the RETURN DATE column; without it the student's name
        // would move one column to the left.
        const QStringList cells{formatDate(h.issued), QString(), h.student, h.course, h.section, h.source};
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_holders, r, c, cells[c]);
    }
    m_holders->setFocus();
    return true;
}

void frmOPAC::hideHolders() {
    m_search->setEnabled(true);
    m_show->hide();
}

// Finds the criterion for the wanted kind and offers the stored values that fit its entry. If the
// list's search reports false, the focus goes back to the entry so that the text can be changed. A
// kind that no criterion has also gives false.
bool frmOPAC::lookup(CatalogueSearch::Lookup what) {
    for (const Criterion& c : m_criteria) {
        if (c.lookup != what)
            continue;
        const CatalogueSearch::LookupQuery q = CatalogueSearch::lookup(what);
        if (!c.list->search(q.sql, c.entry->text(), q.textColumn, q.keyColumn, q.noneMessage)) {
            c.entry->setFocus();
            return false;
        }
        return true;
    }
    return false;
}

// Sees the keys of the criterion entries before they do. Enter is consumed there whether or not
// the lookup found anything; other keys and other widgets pass through.
bool frmOPAC::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            for (const Criterion& c : m_criteria)
                if (watched == c.entry) {
                    lookup(c.lookup);
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape steps back one level at a time: it first hides the holders if they are shown, and only
// otherwise closes the screen.
void frmOPAC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (m_show->isVisible())
            hideHolders();
        else
            closeScreen();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmOPAC::closeScreen() {
    // The qualification is needed because the method of the same name, which takes no argument,
    // hides the free function.
    library::closeScreen(this);
}

} // namespace telvo::library
