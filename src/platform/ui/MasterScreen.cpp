#include "platform/ui/MasterScreen.h"
#include "platform/db/FailureText.h"

#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/FigureBound.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/RowRefused.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "platform/picture/PictureColumn.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/Pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>

namespace telvo::ui {

// ---------------------------------------------------------------------------
// MasterScreen

namespace {

// The row of a chosen entry: every column; for a master that keeps a picture,
// the columns its fields show and the picture only when it is within the
// picture file limit (an earlier version took pictures of any size).
QString chosenRowSql(const MasterDefinition& d) {
    QString columns = QStringLiteral("*");
    if (!d.photo.column.isEmpty()) {
        QStringList shown{d.keyColumn};
        for (const MasterField& f : d.fields)
            if (!f.column.isEmpty() && !shown.contains(f.column, Qt::CaseInsensitive))
                shown << f.column;
        shown << QStringLiteral("%1 AS %2").arg(db::pictureWithin(d.photo.column), d.photo.column)
              << d.photo.lengthColumn;
        columns = shown.join(QStringLiteral(", "));
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(columns, d.table, d.keyColumn);
}

// The entry of an editable list whose text equals the list's text (a typed
// text that equals an entry counts as choosing it); the current entry of a
// list that only picks.
int chosenIndex(const QComboBox* c) {
    if (!c->isEditable())
        return c->currentIndex();
    const QString t = ui::comboText(c).trimmed();
    if (c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == t)
        return c->currentIndex();
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == t)
            return i;
    return -1;
}

const QColor kFrameColour{192, 192, 255};
const QColor kToolbarColour{128, 128, 255};

void colourFrame(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

MasterScreen::MasterScreen(MasterDefinition definition, QWidget* parent)
    : QDialog(parent), m_def(std::move(definition)) {
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);
    buildUi();
    m_focusConn = watchFocus(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
    // A list of another master's entries follows that master's saves, keeping its pick.
    connect(&MasterNotices::instance(), &MasterNotices::saved, this, [this](const QString& table) {
        const QRegularExpression from(
            QStringLiteral("\\bFROM\\s+%1\\b").arg(QRegularExpression::escape(table)),
            QRegularExpression::CaseInsensitiveOption);
        for (const MasterField& f : m_def.fields)
            if (f.sql.contains(from))
                refillKeepingPick(f);
    });
}

MasterScreen::MasterScreen(MasterDefinition definition, QWidget* parent, Loaded)
    : MasterScreen(std::move(definition), parent) {
    load();
}

MasterScreen::~MasterScreen() {
    disconnect(m_focusConn);
}

void MasterScreen::buildUi() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    m_entry = new QGroupBox(m_def.entryCaption, this);
    m_entry->setObjectName(m_def.entryFrame);
    auto* grid = new QGridLayout(m_entry);
    int row = 0;
    for (const MasterField& f : m_def.fields) {
        auto* label = new QLabel(f.label, m_entry);
        if (!f.labelName.isEmpty())
            label->setObjectName(f.labelName);
        QWidget* w = nullptr;
        if (f.kind == MasterField::Kind::Text) {
            auto* e = new QLineEdit(m_entry);
            if (f.maxLength > 0)
                e->setMaxLength(f.maxLength);
            if (f.numericKeys)
                e->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(f.colonKey ? QStringLiteral("[0-9.: ]*") : QStringLiteral("[0-9. ]*")),
                    e));
            if (f.store == Store::Integer || f.store == Store::Real || f.store == Store::Hundredths)
                installNumberBox(e);
            if (f.readOnly) {
                // It looks as it is, a box that only shows. Tab passes it
                // over; a click on it goes on to the entry field beside it
                // (see below).
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::ClickFocus);
                QPalette p = e->palette();
                p.setColor(QPalette::Base, p.color(QPalette::Window));
                e->setPalette(p);
                e->setProperty("telvoShowsOnly", true);
            }
            w = e;
        } else if (f.kind == MasterField::Kind::Date) {
            auto* d = new DateEdit(m_entry);
            d->setAllowEmpty(true);
            d->clearDate();
            w = d;
        } else {
            auto* c = new QComboBox(m_entry);
            c->setEditable(f.kind == MasterField::Kind::EditableList);
            if (c->isEditable()) {
                c->setInsertPolicy(QComboBox::NoInsert);
                if (f.maxLength > 0)
                    c->lineEdit()->setMaxLength(f.maxLength);
            }
            w = c;
        }
        w->setObjectName(f.name);
        if (!f.column.isEmpty() && f.kind != MasterField::Kind::List && f.kind != MasterField::Kind::Date)
            limitToColumn(w, m_def.table, f.column);
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
        if (f.focusBehaviour)
            installFieldBehaviour(w);
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
        m_fieldWidgets << w;
    }
    grid->setColumnStretch(1, 1);
    // A click on a box that only shows puts the caret in the entry field that
    // follows it (the one before it when it is the last): what is typed after
    // the click reaches a field that takes it, and the field being typed in is
    // not checked as left, for the focus never settles on the box.
    for (int i = 0; i < m_fieldWidgets.size(); ++i) {
        if (!m_def.fields[i].readOnly)
            continue;
        QWidget* beside = nullptr;
        for (int j = i + 1; j < m_fieldWidgets.size() && !beside; ++j)
            if (!m_def.fields[j].readOnly)
                beside = m_fieldWidgets[j];
        for (int j = i - 1; j >= 0 && !beside; --j)
            if (!m_def.fields[j].readOnly)
                beside = m_fieldWidgets[j];
        if (beside)
            m_fieldWidgets[i]->setFocusProxy(beside);
    }

    m_existing = new QGroupBox(m_def.existingCaption, this);
    m_existing->setObjectName(m_def.existingFrame);
    auto* existingBox = new QVBoxLayout(m_existing);
    m_list = new EntryList(m_existing);
    m_list->setObjectName(m_def.listName);
    m_list->setSorted(m_def.listSorted);
    m_list->setFocusColour(m_def.listFocusColour);
    m_list->setEnterStepsDown(m_def.listEnterStepsDown);
    existingBox->addWidget(m_list);

    if (!m_def.photo.column.isEmpty()) {
        m_photoFrame = new QGroupBox(QStringLiteral("Photo..."), this);
        m_photoFrame->setObjectName(QStringLiteral("fraPhoto"));
        auto* p = new QVBoxLayout(m_photoFrame);
        m_image = new QLabel(m_photoFrame);
        m_image->setObjectName(QStringLiteral("Image1"));
        m_image->setFixedSize(150, 150);
        m_image->setScaledContents(true);
        auto* choose = new QPushButton(QStringLiteral("Click to Add Photo"), m_photoFrame);
        choose->setObjectName(QStringLiteral("cmdPhoto"));
        choose->setAutoDefault(false);
        p->addWidget(m_image);
        p->addWidget(choose);
        p->addStretch(1);
        colourFrame(m_photoFrame, kFrameColour);
        connect(choose, &QPushButton::clicked, this, [this] {
            const QString path =
                QFileDialog::getOpenFileName(this, QString(), QString(), pictureFileFilter());
            if (!path.isEmpty())
                takePhoto(path);
        });
        auto* top = new QHBoxLayout;
        top->addWidget(m_entry, 1);
        top->addWidget(m_photoFrame);
        left->addLayout(top);
    } else {
        left->addWidget(m_entry);
    }
    left->addWidget(m_existing, 1);

    m_toolbar = new QGroupBox(m_def.toolbarCaption, this);
    m_toolbar->setObjectName(m_def.toolbarFrame);
    auto* tools = new QVBoxLayout(m_toolbar);
    auto* bar = new EntryToolbar(m_toolbar, Qt::Vertical);
    bar->setObjectName(QString());
    QPushButton* made[4] = {bar->addButton(), bar->editButton(), bar->deleteButton(), bar->closeButton()};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = made[i];
        m_buttons[i]->setObjectName(m_def.buttonNames.value(i));
        // A focused button answers Enter ("a second Enter saves"); no
        // button answers it for a field.
        m_buttons[i]->setAutoDefault(false);
        pressOnEnter(m_buttons[i]);
    }
    tools->addWidget(bar);
    tools->addStretch(1);
    outer->addWidget(m_toolbar);

    colourFrame(m_entry, kFrameColour);
    colourFrame(m_existing, kFrameColour);
    colourFrame(m_toolbar, kToolbarColour);

    // Tab order: the four buttons, then the fields and the list.
    QList<QWidget*> order;
    for (QPushButton* b : m_buttons)
        order << b;
    if (m_def.listFirst)
        order << m_list->editLine() << m_list->listView();
    order << m_fieldWidgets;
    if (!m_def.listFirst)
        order << m_list->editLine() << m_list->listView();
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_buttons[0], &QPushButton::clicked, this, &MasterScreen::clickAdd);
    connect(m_buttons[1], &QPushButton::clicked, this, &MasterScreen::clickEdit);
    connect(m_buttons[2], &QPushButton::clicked, this, &MasterScreen::clickDelete);
    connect(m_buttons[3], &QPushButton::clicked, this, &MasterScreen::clickClose);
    connect(m_list, &EntryList::chosen, this, &MasterScreen::showChosen);
    connect(m_list, &EntryList::typedOver, this, &MasterScreen::onTypedOver);
}

void MasterScreen::load() {
    centerForm(this);
    onLoad();
    for (const MasterField& f : m_def.fields)
        if (f.kind != MasterField::Kind::Text)
            fillListField(f);
    reloadList();
}

QWidget* MasterScreen::field(const QString& name) const {
    for (QWidget* w : m_fieldWidgets)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QComboBox* MasterScreen::comboField(const QString& name) const {
    return qobject_cast<QComboBox*>(field(name));
}

QLineEdit* MasterScreen::textField(const QString& name) const {
    return qobject_cast<QLineEdit*>(field(name));
}

const MasterField* MasterScreen::fieldDef(const QString& name) const {
    for (const MasterField& f : m_def.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

DateEdit* MasterScreen::dateField(const QString& name) const {
    return qobject_cast<DateEdit*>(field(name));
}

QString MasterScreen::fieldText(const QString& name) const {
    QWidget* w = field(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* d = qobject_cast<DateEdit*>(w))
        return d->dateText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return ui::comboText(c);
    return {};
}

std::optional<qint64> MasterScreen::chosenKey() const {
    return m_list->chosenKey();
}

void MasterScreen::fillListField(const MasterField& f) {
    auto* c = comboField(f.name);
    if (!c)
        return;
    if (!f.sql.isEmpty()) {
        fillCombo(c, f.sql, f.binds ? f.binds() : QVariantMap{}, f.textColumn, f.keyColumn);
        if (f.sorted)
            c->model()->sort(0);
        c->setCurrentIndex(-1);
    } else {
        c->clear();
        c->addItems(f.items);
        c->setCurrentIndex(-1);
    }
    if (c->isEditable())
        c->setEditText(QString());
}

void MasterScreen::reloadList() {
    m_list->clear();
    try {
        db::SqlQuery q(m_changed && !m_def.listSqlAfterChange.isEmpty() ? m_def.listSqlAfterChange
                                                                        : m_def.listSql);
        const QVariantMap binds = m_def.listBinds ? m_def.listBinds() : QVariantMap{};
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            m_list->addEntry(q.text(m_def.listText), q.integer(m_def.listKey));
    } catch (const db::DbError& e) {
        // As a list filling reports its failures: logged, and the description shown.
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), MessageService::Icon::None);
    }
}

// --- states ----------------------------------------------------------------

void MasterScreen::setEntering(bool entering) {
    m_buttons[0]->setText(entering ? QStringLiteral("&Save") : m_def.idleAddCaption);
    m_buttons[3]->setText(entering ? QStringLiteral("&Cancel") : m_def.idleCloseCaption);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    if (m_photoFrame)
        m_photoFrame->setEnabled(entering);
    setToolbarState(this, true);
}

void MasterScreen::clearEntry(bool includeList) {
    m_storedNull.clear();
    m_storedNumber.clear();
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const MasterField& f = m_def.fields[i];
        QWidget* w = m_fieldWidgets[i];
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!f.keepOnClear)
                e->clear();
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
            // A list with an edit line is emptied; a list that only picks keeps its pick.
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else if (auto* d = qobject_cast<DateEdit*>(w)) {
            d->clearDate();
        }
    }
    clearPicture();
    if (includeList)
        m_list->setText(QString());
}

void MasterScreen::onLoad() {
    clearEntry(true);
    setEntering(false);
    m_state = State::Idle;
    if (isVisible())
        m_buttons[0]->setFocus();
}

void MasterScreen::onAdd() {
    clearEntry(true);
    setEntering(true);
    m_state = State::Adding;
    m_editing = false;
    focusField(m_def.firstField);
}

bool MasterScreen::onEdit() {
    if (!chosenKey()) {
        noEntryChosen(QStringLiteral("changed"));
        return false;
    }
    setEntering(true);
    m_state = State::Editing;
    m_editing = true;
    focusField(m_def.firstField);
    return true;
}

void MasterScreen::onClose() {
    if (m_state != State::Idle) {
        clearEntry(true);
        onLoad();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen (perhaps inside the main window) is closed and let go
}

void MasterScreen::reject() {
    clickClose();
}

void MasterScreen::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any state; nothing typed is saved.
    m_state = State::Idle;
    setResult(QDialog::Rejected);
    event->accept();
}

void MasterScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred again once laid out: the size it was centred with while being
    // built is not the size it opens at.
    if (!event->spontaneous())
        centerForm(this);
}

void MasterScreen::focusField(const QString& name) {
    QWidget* w = name.isEmpty() ? m_fieldWidgets.value(0) : field(name);
    if (w && isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

void MasterScreen::noEntryChosen(const QString& what) {
    messages().show(QStringLiteral("Nothing was %1: no entry is chosen from the list.").arg(what), QString(),
                    MessageService::Icon::None);
}

void MasterScreen::onTypedOver() {
    // Typing over the list leaves nothing chosen: Edit and Delete have nothing
    // to act on, and the entry frame no longer shows a chosen entry.
    if (m_state != State::Idle)
        return;
    clearEntry(false);
    setToolbarState(this, true);
}

// --- buttons -----------------------------------------------------------------

void MasterScreen::clickAdd() {
    if (m_state == State::Idle) {
        onAdd();
        return;
    }
    const QString& module = m_def.module;
    switch (m_def.module.isEmpty() ? SaveRights::None : m_def.saveRights) {
    case SaveRights::None:
        break;
    case SaveRights::AddAndEditIfEditing:
        if (!rights::allowed(module, rights::Add))
            return;
        if (m_editing && !rights::allowed(module, rights::Edit))
            return;
        break;
    case SaveRights::OneByMode:
        if (!rights::allowed(module, m_editing ? rights::Edit : rights::Add))
            return;
        break;
    case SaveRights::AddOnly:
        if (!rights::allowed(module, rights::Add))
            return;
        break;
    }
    onSave();
}

void MasterScreen::clickEdit() {
    onEdit();
}

void MasterScreen::clickDelete() {
    if (!m_def.module.isEmpty() && !rights::allowed(m_def.module, rights::Delete))
        return;
    onDelete();
}

void MasterScreen::clickClose() {
    onClose();
}

// --- showing an entry --------------------------------------------------------

bool MasterScreen::chooseEntry(qint64 key) {
    if (m_state != State::Idle)
        return false;
    m_shown = false;
    // The list tells the screen through its signal (showChosen), as a click does.
    return m_list->choose(key) && m_shown;
}

void MasterScreen::showChosen(qint64 key) {
    m_shown = false;
    if (m_state != State::Idle)
        return;
    setButtonsEnabled(this, true);
    try {
        db::SqlQuery q(chosenRowSql(m_def));
        q.bind(QStringLiteral(":k"), key).exec();
        if (!q.next())
            throw db::DbError(
                db::kGenericDbError,
                QStringLiteral("The entry is no longer there: another workstation deleted it."));
        showRow(q);
        if (!m_def.photo.column.isEmpty())
            showPicture(storedPicture(q.value(m_def.photo.column), q.value(m_def.photo.lengthColumn)));
        afterShow(q);
        m_shown = true;
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), m_def.caption);
        messages().show(e.description(), QString(), MessageService::Icon::None);
    }
}

void MasterScreen::showRow(db::SqlQuery& row) {
    m_storedNull.clear();
    m_storedNumber.clear();
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const MasterField& f = m_def.fields[i];
        QWidget* w = m_fieldWidgets[i];
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f.showsKey)
            e->setText(row.text(m_def.keyColumn));
        if (f.column.isEmpty())
            continue;
        const QVariant v = row.value(f.column);
        if (auto* d = qobject_cast<DateEdit*>(w)) {
            const QDate date = db::toDate(v);
            if (date.isValid())
                d->setDate(date);
            else
                d->clearDate();
            continue;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (v.isNull()) {
                e->setText(m_def.nullText);
                if (f.store == Store::Integer || f.store == Store::Real || f.store == Store::Hundredths)
                    m_storedNull.insert(f.name);
            } else if (f.store == Store::Hundredths)
                e->setText(Hundredths::fromVariant(v).toString());
            else if (f.store == Store::Real || f.store == Store::Integer) {
                // Exactly as stored, and the stored value kept: a save
                // untouched writes it back (a NaN or an infinity included).
                e->setText(storedNumberText(v));
                m_storedNumber.insert(f.name, v);
            } else
                e->setText(v.toString());
            continue;
        }
        auto* c = qobject_cast<QComboBox*>(w);
        if (c && v.isNull() && !f.nullChoice.isEmpty())
            c->setCurrentIndex(c->findText(f.nullChoice));
        if (!c || v.isNull())
            continue; // a list keeps what it shows when the column holds nothing
        if (f.store == Store::Key) {
            selectComboItem(c, v.toLongLong());
        } else {
            const int at = c->findText(v.toString().trimmed(), Qt::MatchFixedString);
            if (at >= 0)
                c->setCurrentIndex(at);
            else if (c->isEditable())
                c->setEditText(v.toString());
        }
    }
}

// --- checks --------------------------------------------------------------------

bool MasterScreen::validateField(const MasterField& f, bool report) {
    QWidget* w = field(f.name);
    bool ok = true;
    switch (f.rule) {
    case Rule::None:
        break;
    case Rule::NotEmpty:
        ok = fieldText(f.name).trimmed().size() >= std::max(1, f.minLength);
        break;
    case Rule::Chosen:
        if (auto* c = qobject_cast<QComboBox*>(w))
            ok = chosenIndex(c) >= 0;
        break;
    case Rule::InList:
        if (auto* c = qobject_cast<QComboBox*>(w))
            ok = comboHasItem(c, ui::comboText(c).trimmed());
        break;
    }
    if (!ok && report) {
        messages().show(f.message, f.title, f.icon);
        if (w && isVisible())
            w->setFocus(Qt::OtherFocusReason);
    }
    if (!ok)
        return false;
    // A date field holding a text that is no date is never saved as another date.
    if (auto* d = qobject_cast<DateEdit*>(w); d && d->hasImpossibleText()) {
        if (report) {
            messages().show(QStringLiteral("%1 is not a date.").arg(d->text()), m_def.caption,
                            MessageService::Icon::Warning);
            if (isVisible())
                d->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    // A number field never stores a text that is not a number (as 0) nor a
    // negative value where none is meant.
    if (auto* e = qobject_cast<QLineEdit*>(w);
        e && e->isVisibleTo(this) &&
        (f.store == Store::Integer || f.store == Store::Real || f.store == Store::Hundredths) &&
        !(f.noNumberIsZero && !startsWithNumber(e->text())) && !showsStoredNull(f) &&
        // A stored value still shown as stored is saved back as it was.
        !showsStoredValue(f)) {
        QString what = fieldLabelText(f);
        if (what.isEmpty())
            what = QStringLiteral("The value");
        QString refusal = numberRefusal(e->text(), what, f.allowNegative);
        // A figure kept in hundredths (an amount, a rate, a percentage) is
        // read exactly and never cut: past the program's bound, however many
        // its digits, it is refused in the words of its bound, as where it is left.
        if ((refusal.isEmpty() || numberTooLarge(e->text())) && f.store == Store::Hundredths &&
            !typedWithinAmountBound(e->text()))
            refusal = boundRefusal(f);
        if (!refusal.isEmpty()) {
            if (report) {
                messages().show(refusal, m_def.caption, MessageService::Icon::Warning);
                if (isVisible())
                    e->setFocus(Qt::OtherFocusReason);
                e->selectAll();
            }
            return false;
        }
    }
    return true;
}

bool MasterScreen::passesFirstChecks() {
    if (m_state == State::Editing && !chosenKey() && !m_def.noChoiceOnEdit.isEmpty()) {
        messages().show(m_def.noChoiceOnEdit, QString(), MessageService::Icon::None);
        return false;
    }
    for (const MasterCheck& c : m_def.checksFirst) {
        MasterField f;
        f.name = c.field;
        f.rule = c.rule;
        f.message = c.message;
        f.title = c.title;
        f.icon = c.icon;
        if (!validateField(f, true))
            return false;
    }
    return true;
}

bool MasterScreen::validateAll() {
    // Every field in turn, as the focus would visit them; the first refusal
    // shows its message, keeps the focus and stops the save.
    m_checking = true;
    bool ok = true;
    for (const MasterField& f : m_def.fields) {
        QWidget* w = field(f.name);
        applyLeave(f, w); // leaving a field tidies its text first
        if (!validateField(f, true)) {
            ok = false;
            break;
        }
    }
    m_checking = false;
    return ok;
}

namespace {
constexpr int kNotAFigure = -2;
// The scale a number field's column keeps its figure at.
int figurePlaces(Store store) {
    switch (store) {
    case Store::Integer:
        return 0;
    case Store::Hundredths:
        return Hundredths::kPlaces;
    case Store::Real:
        return kPlacesAsTyped;
    default:
        return kNotAFigure;
    }
}
} // namespace

void MasterScreen::applyLeave(const MasterField& f, QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        switch (f.leave) {
        case Leave::Trim:
            e->setText(e->text().trimmed());
            break;
        case Leave::UpperTrim:
            e->setText(e->text().trimmed().toUpper());
            break;
        case Leave::ProperCase:
            e->setText(properCase(e->text()));
            break;
        case Leave::NumberText:
            // A text that is not a number stays as typed, for the save to refuse
            // it, unless such a text counts 0. A count the row never held,
            // passed over, stays absent.
            if ((startsWithNumber(e->text()) || f.noNumberIsZero) && !showsStoredNull(f) &&
                !showsStoredValue(f))
                e->setText(leadingNumberText(e->text()));
            break;
        case Leave::None:
            break;
        }
        // A number field then shows the figure its column keeps, read at the
        // column's scale, so any rounding is seen before the save.
        // A text without a number that counts 0 shows the 0 it is stored as.
        if (const int places = figurePlaces(f.store);
            places != kNotAFigure && !showsStoredNull(f) && !showsStoredValue(f))
            if (const std::optional<QString> shown = f.noNumberIsZero
                                                         ? numberShownWhenLeft(e->text(), places)
                                                         : figureShownOnceLeft(e->text(), places);
                shown && *shown != e->text())
                e->setText(*shown);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable() && f.leave == Leave::Trim) {
        c->setEditText(ui::comboText(c).trimmed());
    }
}

bool MasterScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && !m_fieldWidgets.contains(w) && w->parentWidget() && m_fieldWidgets.contains(w->parentWidget()))
        w = w->parentWidget(); // the edit line of a list counts as the list
    const int i = m_fieldWidgets.indexOf(w);
    if (i >= 0) {
        const MasterField& f = m_def.fields[i];
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
            f.onF2) {
            f.onF2(this);
            afterLookup();
            return true;
        }
        if (event->type() == QEvent::FocusOut && watched == w)
            applyLeave(f, w);
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// A number field left holding a figure it cannot take: one past the
// program's bound (kept in hundredths) with the words of its bound, one too
// large for a figure at all with its digits named; the focus back in the field.
// (A text that is no number is refused at the save.)
void tellFigureRefused(const MasterField& f, QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e || (f.store != Store::Hundredths && f.store != Store::Real && f.store != Store::Integer))
        return;
    QString why;
    if (f.store == Store::Hundredths && !typedWithinAmountBound(e->text()))
        why = MasterScreen::boundRefusal(f);
    else if (numberTooLarge(e->text()))
        why = numberRefusal(e->text(), fieldLabelText(f), true);
    if (why.isEmpty())
        return;
    messages().show(why, QString(), MessageService::Icon::Warning);
    if (e->isVisible())
        e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
}
} // namespace

QString MasterScreen::boundRefusal(const MasterField& f) {
    if (f.holds == MasterField::Holds::Amount)
        return amountBoundMessage();
    QString what = fieldLabelText(f);
    if (what.isEmpty())
        what =
            f.holds == MasterField::Holds::Marks ? QStringLiteral("Marks") : QStringLiteral("A percentage");
    return figurePastBoundMessage(what);
}

void MasterScreen::onFocusChanged(QWidget* old, QWidget* now) {
    // A field is checked when the focus moves from it to another field of the
    // entry; moving onto a button (Cancel above all) checks nothing.
    if (m_checking || m_state == State::Idle || !old || !now)
        return;
    auto owner = [this](QWidget* x) -> QWidget* {
        for (QWidget* f : m_fieldWidgets)
            if (x == f || f->isAncestorOf(x))
                return f;
        return nullptr;
    };
    QWidget* from = owner(old);
    QWidget* to = owner(now);
    if (!from || !to || from == to)
        return;
    const MasterField* f = fieldDef(from->objectName());
    if (!f)
        return;
    m_checking = true;
    if (f->rule != Rule::None)
        validateField(*f, true);
    else
        tellFigureRefused(*f, from);
    m_checking = false;
}

void MasterScreen::afterLookup() {
    for (const MasterField& f : m_def.fields)
        if (f.refillAfterLookup)
            fillListField(f);
}

// --- saving --------------------------------------------------------------------

bool MasterScreen::showsStoredNull(const MasterField& f) const {
    return m_storedNull.contains(f.name) && fieldText(f.name) == m_def.nullText;
}

bool MasterScreen::showsStoredValue(const MasterField& f) const {
    const auto it = m_storedNumber.constFind(f.name);
    return it != m_storedNumber.cend() && showsStoredNumber(fieldText(f.name), *it);
}

QVariant MasterScreen::valueOf(const MasterField& f) const {
    QWidget* w = field(f.name);
    const QString text = fieldText(f.name);
    // A count or amount the row never held, shown as such and left alone, stays absent.
    if (showsStoredNull(f))
        return QVariant(QMetaType(f.store == Store::Real ? QMetaType::Double : QMetaType::LongLong));
    // A stored number still shown as stored goes back as it was.
    if (showsStoredValue(f))
        return m_storedNumber.value(f.name);
    switch (f.store) {
    case Store::UpperTrim:
    case Store::ListTextUpper:
        return text.trimmed().toUpper();
    case Store::Trim:
    case Store::ListText:
        return text.trimmed();
    case Store::AsTyped:
        return text;
    case Store::Integer:
        return QVariant::fromValue<qlonglong>(wholeNumber(text).value_or(0)); // too large: refused before
    case Store::Real:
        return floatColumnNumber(text);
    case Store::Hundredths:
        return Hundredths::leading(text).toVariant();
    case Store::Date: {
        auto* d = qobject_cast<DateEdit*>(w);
        const QDate date = d ? d->dateOrNull() : QDate();
        return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
    }
    case Store::Key: {
        auto* c = qobject_cast<QComboBox*>(w);
        const int at = c ? chosenIndex(c) : -1;
        if (at >= 0)
            return c->itemData(at);
        if (f.noChoiceKey)
            return QVariant::fromValue<qlonglong>(*f.noChoiceKey);
        return QVariant(QMetaType(QMetaType::LongLong));
    }
    }
    return {};
}

qint64 MasterScreen::write(std::optional<qint64> key) {
    QStringList cols;
    QVariantList values;
    for (const MasterField& f : m_def.fields) {
        if (!f.column.isEmpty()) {
            cols << f.column;
            values << valueOf(f);
        }
        if (!f.textAlsoInto.isEmpty()) {
            cols << f.textAlsoInto;
            values << fieldText(f.name).trimmed().toUpper();
        }
    }
    if (!key && m_def.insertValues) {
        const QVariantMap extra = m_def.insertValues();
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            cols << it.key();
            values << it.value();
        }
    }
    if (m_newPhoto && !m_def.photo.column.isEmpty()) {
        cols << m_def.photo.column << m_def.photo.lengthColumn;
        values << QVariant(*m_newPhoto) << QVariant(int(m_newPhoto->size()));
    }
    return db::writeMasterRow(db::Db::main(), masterRows(m_def), cols, values, key);
}

void MasterScreen::showPicture(const QByteArray& bytes) {
    // A stored picture that cannot be shown shows the placeholder, as none does.
    // The box stretches what it shows to its own shape.
    const QImage decoded = decodeForBox(bytes, boxPixels(m_image), BoxFit::Stretch);
    showDecoded(decoded.isNull() ? noImagePicture() : decoded);
}

void MasterScreen::showDecoded(const QImage& picture) {
    if (!m_image)
        return;
    // Kept while it is shown: the box paints the pixmap, nothing is decoded again.
    m_picture = picture;
    m_image->setPixmap(QPixmap::fromImage(m_picture));
}

void MasterScreen::clearPicture() {
    m_newPhoto.reset();
    m_picture = QImage();
    if (m_image)
        m_image->clear();
}

bool MasterScreen::takePhoto(const QString& path) {
    if (!m_image || m_state == State::Idle)
        return false;
    PictureFile file = checkPictureFile(path);
    if (file.status != PictureFile::Status::Ok) {
        messages().show(file.message, QString(), MessageService::Icon::None);
        return false;
    }
    m_newPhoto = std::move(file.bytes);
    showDecoded(file.image); // decoded once, as it was checked
    return true;
}

bool MasterScreen::onSave() {
    if (m_state == State::Idle)
        return false;
    if (!checkBeforeSave() || !passesFirstChecks())
        return false;
    if (!validateAll())
        return false;
    std::optional<qint64> key;
    if (m_editing) {
        key = chosenKey();
        if (!key) {
            noEntryChosen(QStringLiteral("saved"));
            return false;
        }
    }
    qint64 saved = 0;
    try {
        saved = write(key);
    } catch (const db::RowRefused& r) {
        // A rule of the program, said as the screen says its own figure refusals.
        messages().show(r.message(), m_def.caption, MessageService::Icon::Warning);
        return false;
    } catch (const db::DbError& e) {
        if (m_def.logErrors)
            appendErrorLog(e.number(), e.description(), m_def.caption);
        if (m_def.duplicateEndsProgram && e.isDuplicate()) {
            messages().show(QStringLiteral("    Duplication Error generated by user. \r\n\r\n"
                                           "Closing program to prevent system Breakdown.  "),
                            m_def.saveFailure.title + QString::number(e.number()),
                            MessageService::Icon::Critical);
            endProgram(1);
        }
        reportFailure(m_def.saveFailure, e);
        return false;
    }
    m_changed = true;
    reloadList();
    refillAfterChange();
    onLoad();
    // Lists of other screens that offer this table's entries follow at once.
    MasterNotices::entrySaved(m_def.table, saved);
    return true;
}

void MasterScreen::refillAfterChange() {
    // Lists that offer the entries of this very table follow its changes, keeping their pick.
    for (const MasterField& f : m_def.fields)
        if (f.refillAfterChange)
            refillKeepingPick(f);
}

void MasterScreen::refillKeepingPick(const MasterField& f) {
    auto* c = comboField(f.name);
    const bool hadPick = c && comboHasSelection(c);
    const qint64 picked = hadPick ? comboKey(c) : 0;
    fillListField(f);
    if (hadPick)
        selectComboItem(c, picked);
}

// --- deleting ------------------------------------------------------------------

void MasterScreen::deleteRow(qint64 key) {
    // Locked first, so that no other workstation changes, deletes or names it
    // meanwhile; an entry that another row names stays: the schema's
    // references answer, and the message names the table that holds the use.
    // Already deleted elsewhere: nothing left to do.
    // The program's own entries, which its writers name by themselves, stay.
    db::SeededDefaults::refuseDelete(m_def.table, m_def.keyColumn, key, kEntryInUse,
                                     QStringLiteral("Shared Information Must not be Deleted"));
    db::withRetry(db::Db::main(), [&] {
        db::References::removeUnlessUsed(db::Db::main(), m_def.table, m_def.keyColumn,
                                         QVariant::fromValue<qlonglong>(key), kEntryInUse,
                                         QStringLiteral("The entry is used by %1 and cannot be deleted."));
    });
}

bool MasterScreen::onDelete() {
    const std::optional<qint64> key = chosenKey();
    if (!key) {
        // A list typed over: there is nothing to delete, and nothing failed.
        noEntryChosen(QStringLiteral("deleted"));
        return false;
    }
    if (messages().show(m_def.deleteQuestion, QStringLiteral("Delete Prompt"), m_def.deleteIcon,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        deleteRow(*key);
    } catch (const db::DbError& e) {
        if (m_def.logErrors)
            appendErrorLog(e.number(), e.description(), m_def.caption);
        reportFailure(m_def.deleteFailure, e);
        return false;
    }
    clearEntry(true);
    m_changed = true;
    reloadList();
    refillAfterChange();
    onLoad();
    return true;
}

void MasterScreen::reportFailure(const FailureReport& how, const db::DbError& e) {
    if (e.number() == err::InvalidProperty)
        return;
    QString text;
    switch (how.text) {
    case FailureReport::Text::Description:
        text = e.description();
        break;
    case FailureReport::Text::NumberAndDescription:
        text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        break;
    case FailureReport::Text::Fixed:
        text = db::fixedTextOrConnection(e, how.fixedText);
        break;
    }
    const QString title = how.numberInTitle ? how.title + QString::number(e.number()) : how.title;
    messages().show(text, title, how.icon);
}

} // namespace telvo::ui
