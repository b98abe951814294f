/*
 * Runs the load, edit and save cycle shared by the sheets of a section, leaving the contents to
 * the virtual functions of the derived screen. A derived constructor adds its controls after the
 * base constructor and then calls finish(), which creates the buttons and the grid. From then on
 * m_loaded decides what the one button does: start() sets it once a load succeeded, and it is not
 * reset, because a successful save closes the window.
 */
#include "transport/SectionSheet.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/GridCellEditing.h"
#include "transport/Screens.h"
#include "transport/Transport.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::transport {

using Icon = MessageService::Icon;

SectionSheet::SectionSheet(SheetLook look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {
    setObjectName(m_look.windowName);
    setWindowTitle(m_look.caption);
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("frmButton"));
    m_top = new QHBoxLayout(m_frame);
    m_section = new QComboBox(m_frame);
    m_section->setObjectName(QStringLiteral("cboPaperCode"));
    m_section->setMinimumWidth(m_look.sectionWidth);
    m_top->addWidget(new QLabel(m_look.sectionLabel, m_frame));
    m_top->addWidget(m_section);
    root->addWidget(m_frame);
}

// Called from the derived constructor because it reaches clearSheet(), which is still pure virtual
// while the base constructor runs.
void SectionSheet::finish(const QList<QWidget*>& afterClose) {
    m_start = new QPushButton(QStringLiteral("&Start"), m_frame);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    auto* close = new QPushButton(QStringLiteral("&Close"), m_frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    m_top->addWidget(m_start);
    m_top->addWidget(close);
    for (QWidget* w : afterClose)
        m_top->addWidget(w);
    m_top->addStretch(1);

    m_grid = new QTableWidget(0, m_look.columns, this);
    m_grid->setObjectName(QStringLiteral("flexData"));
    m_grid->verticalHeader()->setVisible(false);
    // This class does not override eventFilter(), so a derived sheet can do so to handle keys
    // pressed in the grid.
    m_grid->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_grid, 1);
    // Must follow the creation of the grid, which the derived clearSheet() works on.
    clearSheet();

    fillFirmSections(m_section, m_look.caption);
    // The flag is read at each click, so one connection serves both Start and Save.
    connect(m_start, &QPushButton::clicked, this, [this] { m_loaded ? (void)onSave() : (void)start(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 600);
    ui::centerForm(this);
}

void SectionSheet::say(const QString& text, Icon icon) const {
    messages().show(text, m_look.titledMessages ? QApplication::applicationName() : QString(), icon);
}

bool SectionSheet::start() {
    if (m_loaded)
        return false;
    if (m_section->currentIndex() < 0) {
        say(QStringLiteral("Please Select Class"), Icon::None);
        return false;
    }
    if (!readyToLoad())
        return false;
    clearSheet();
    try {
        report::WaitCursor wait;
        loadSheet(ui::comboKey(m_section));
    } catch (const db::DbError& e) {
        // Nothing is offered for saving: a partial sheet would drop the rows
        // of the students it misses.
        clearSheet();
        appendErrorLog(e.number(), e.description(), m_look.caption);
        say(e.description(), Icon::None);
        return false;
    }
    m_loaded = true;
    m_start->setText(QStringLiteral("&Save"));
    // saveSheet() is given the section from this list again, so a change after loading would save
    // the rows under another section.
    m_section->setEnabled(false);
    messages().show(QStringLiteral("Sheet Loaded. Use 'DEL' Key to Change Options..."),
                    QStringLiteral("Attendance Sheet"), Icon::Information);
    return true;
}

bool SectionSheet::onSave() {
    if (!m_loaded)
        return false;
    // Has to precede saveSheet(), which would otherwise miss the text still in an open editor.
    if (!ui::commitOpenCellEditors(this)) // a cell still being typed counts
        return false;
    try {
        report::WaitCursor wait;
        saveSheet(ui::comboKey(m_section));
    } catch (const TransportRefused& e) {
        // A refusal is shown but not logged, unlike a database error; in both cases the sheet
        // stays open and loaded.
        say(e.message(), Icon::None);
        return false;
    } catch (const db::DbError& e) {
        // Rolled back whole; the sheet stays for another try.
        appendErrorLog(e.number(), e.description(), m_look.caption);
        say(e.description(), Icon::None);
        return false;
    }
    say(QStringLiteral("Records Saved"), Icon::Information);
    close();
    return true;
}

// Esc leaves without saving or asking.
void SectionSheet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::transport
