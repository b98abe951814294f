#include "inventory/StockDocumentFrame.h"

#include "inventory/TypeAheadPick.h"
#include "platform/core/MessageService.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/MasterScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::inventory {

StockDocumentFrame::StockDocumentFrame(const QString& windowName, const QString& caption,
                                       const QString& existingCaption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(windowName);
    setWindowTitle(caption);
    m_entry = new QGroupBox(QStringLiteral("Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_existing = new QGroupBox(existingCaption, this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* e = new QVBoxLayout(m_existing);
    m_documents = new ui::EntryList(m_existing);
    m_documents->setObjectName(QStringLiteral("cboChallanID"));
    m_documents->setFocusColour(true);
    e->addWidget(m_documents);
    m_toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    m_toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* b = new QHBoxLayout(m_toolbar);
    auto button = [&](const char* name, const char* text) {
        auto* p = new QPushButton(QLatin1String(text), m_toolbar);
        p->setObjectName(QLatin1String(name));
        p->setAutoDefault(false);
        b->addWidget(p);
        return p;
    };
    m_print = button("cmdPrint", "&Print");
    m_edit = button("cmdedit", "&Edit");
    m_delete = button("cmddelete", "&Delete");
    m_add = button("cmdadd", "&Add");
    m_close = button("cmdclose", "&Close");
    b->addStretch();
    connect(m_add, &QPushButton::clicked, this, &StockDocumentFrame::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &StockDocumentFrame::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &StockDocumentFrame::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &StockDocumentFrame::clickClose);
    connect(m_print, &QPushButton::clicked, this, &StockDocumentFrame::clickPrint);
    connect(m_documents, &ui::EntryList::chosen, this, [this](qint64 key) { chooseDocument(key); });
    m_documents->editLine()->installEventFilter(this);
    m_documents->listView()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &StockDocumentFrame::leavingDocuments);
}

bool StockDocumentFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        (watched == m_documents->editLine() || watched == m_documents->listView())) {
        // F5 in the list prints the document chosen there.
        if (const std::optional<qint64> key = m_documents->chosenKey())
            printFromList(*key);
        else
            messages().show(QStringLiteral("No CHALLAN Selected for Printing"),
                            QApplication::applicationName(), MessageService::Icon::None);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StockDocumentFrame::leavingDocuments(QWidget* old, QWidget* now) {
    auto inList = [this](const QWidget* w) {
        return w && (w == m_documents || m_documents->isAncestorOf(w));
    };
    if (!inList(old) || !now || inList(now) || now->window() != window() || m_mode != Mode::Browse ||
        m_documents->count() == 0 || now == m_add || now == m_close)
        return;
    if (m_documents->chosenKey() && !m_documents->text().trimmed().isEmpty())
        return;
    messages().show(QStringLiteral("Invalid Selection..."), QStringLiteral("SYS Error 1002"),
                    MessageService::Icon::Warning);
    m_documents->editLine()->setFocus(Qt::OtherFocusReason);
}

void StockDocumentFrame::finishLayout() {
    auto* g = new QGridLayout(this);
    g->addWidget(m_entry, 0, 0);
    g->addWidget(m_existing, 0, 1);
    g->addWidget(m_toolbar, 1, 0, 1, 2);
    g->setColumnStretch(0, 4);
    g->setColumnStretch(1, 1);
    resize(1240, 660);
    ui::installEntryBehaviour(this);
    // Enter in a type-ahead list searches; elsewhere it moves to the next field.
    for (TypeAheadPick* pick : findChildren<TypeAheadPick*>())
        pick->takeKeysFirst();
}

void StockDocumentFrame::setMode(Mode m) {
    m_mode = m;
    const bool entering = m != Mode::Browse;
    m_add->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    m_edit->setEnabled(!entering && m_loaded.has_value());
    m_delete->setEnabled(!entering && m_loaded.has_value());
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_print->setEnabled(true);
}

void StockDocumentFrame::onLoad() {
    clearEntry();
    m_loaded.reset();
    m_documents->setText(QString());
    setMode(Mode::Browse);
    if (isVisible())
        m_add->setFocus();
}

void StockDocumentFrame::reloadAndBrowse() {
    fillDocuments();
    onLoad();
}

bool StockDocumentFrame::chooseDocument(qint64 key) {
    if (m_mode != Mode::Browse)
        return false;
    // Every field is cleared first; a document that cannot be loaded whole shows nothing.
    clearEntry();
    m_loaded.reset();
    if (!loadDocument(key)) {
        clearEntry();
        setMode(Mode::Browse);
        return false;
    }
    if (m_documents->chosenKey() != key)
        m_documents->choose(key);
    m_loaded = key;
    setMode(Mode::Browse);
    return true;
}

void StockDocumentFrame::clickAdd() {
    if (m_mode == Mode::Browse) {
        if (!canAdd())
            return;
        clearEntry();
        m_loaded.reset();
        m_documents->setText(QString());
        setMode(Mode::Adding);
        entryOpened();
        return;
    }
    if (saveDocument(m_mode == Mode::Editing ? m_loaded : std::nullopt))
        reloadAndBrowse();
}

void StockDocumentFrame::clickEdit() {
    if (m_mode != Mode::Browse || !m_loaded)
        return;
    setMode(Mode::Editing);
    entryOpened();
}

void StockDocumentFrame::clickDelete() {
    if (m_mode != Mode::Browse || !m_loaded)
        return;
    if (deleteDocument(*m_loaded))
        reloadAndBrowse();
}

void StockDocumentFrame::clickClose() {
    if (m_mode != Mode::Browse) {
        onLoad();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen is closed and let go
}

void StockDocumentFrame::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any mode; nothing entered is saved.
    m_mode = Mode::Browse;
    setResult(QDialog::Rejected);
    event->accept();
}

void StockDocumentFrame::reject() {
    clickClose();
}

void StockDocumentFrame::clickPrint() {
    if (!m_loaded) {
        messages().show(noDocumentToPrint(), QApplication::applicationName(), MessageService::Icon::None);
        return;
    }
    printDocument(*m_loaded);
}

} // namespace telvo::inventory
