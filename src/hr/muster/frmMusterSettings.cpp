/*
 * Edits one attendance code at a time, and the text in m_loadedCode decides how: while it is empty
 * the form adds a new code, otherwise it changes the loaded one. Load picks a code and hands it to
 * loadCode, which fills the fields, remembers the code and locks its field. Save branches on that
 * state and, after adding, calls loadCode itself so the form carries on in loaded mode. Clear is
 * the way back to an empty form in new mode.
 */
#include "hr/muster/frmMusterSettings.h"

#include "hr/muster/MusterScreenParts.h"
#include "hr/muster/MusterSettings.h"
#include "hr/muster/MusterStore.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/frmSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace telvo::hr {

namespace {
const char* const kMusterSettingsCaption = "Muster Settings...";
} // namespace

frmMusterSettings::frmMusterSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMusterSettings"));
    setWindowTitle(QLatin1String(kMusterSettingsCaption));
    // Qt deletes the form once its close is accepted, so it has to be created with new, and a
    // pointer kept elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    auto edit = [frame](const char* name, int maxLength) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    m_code = edit("txtCode", 20);
    m_hours = edit("txtWH", 20);
    m_otText = edit("txtOT", 20);
    m_desc = edit("txtDesc", 100);
    m_ot = new QCheckBox(QStringLiteral("Count in Over Time"), frame);
    m_ot->setObjectName(QStringLiteral("chkOT"));
    grid->addWidget(new QLabel(QStringLiteral("Enter the Code"), frame), 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Working Hours"), frame), 1, 0);
    grid->addWidget(m_hours, 1, 1);
    grid->addWidget(m_ot, 2, 0);
    grid->addWidget(m_otText, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description"), frame), 3, 0);
    grid->addWidget(m_desc, 3, 1);

    auto* buttons = new QHBoxLayout;
    addMusterButtons(
        this, buttons, [this] { load(); }, [this] { save(); }, [this] { clear(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(420, 220);
}

void frmMusterSettings::load() {
    const auto pick =
        ui::frmSearch::loadMe(QStringLiteral("SELECT DISTINCT PARAM_TYPE, PARAM_VALUE FROM MUSTER_SETTING "
                                             "WHERE PARAM_TYPE = 'MUSTER'"),
                              {}, this);
    // Leaving the list without a choice keeps the fields and the mode as they were.
    if (!pick)
        return;
    loadCode(pick->name);
}

void frmMusterSettings::loadCode(const QString& code) {
    try {
        const auto s = MusterSettingsStore(db::Db::main()).read(code);
        m_code->setText(code);
        if (s) {
            // The stored spelling of the code replaces the text that was passed in.
            m_code->setText(s->code);
            m_hours->setText(s->hours);
            m_desc->setText(s->description);
            m_ot->setChecked(s->allowOt);
        }
        // From here on isLoaded() is true and Save takes the update branch. A failed read jumps to
        // the catch before this line, so the earlier mode stays.
        m_loadedCode = code;
        // The loaded code is the one Save changes; Clear starts a new one.
        m_code->setReadOnly(true);
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    }
}

bool frmMusterSettings::save() {
    const bool saved = runMusterSave(QLatin1String(kMusterSettingsCaption), [this] {
        MusterSettingsStore store(db::Db::main());
        // The mode is read inside the save step, before loadCode can change it. The update takes
        // its key from m_loadedCode, not from the field, and passes the hours and the overtime
        // permission; the description goes in with a new code alone.
        if (isLoaded())
            store.updateCode(m_loadedCode, m_hours->text(), m_ot->isChecked());
        else
            store.addCode(m_code->text(), m_hours->text(), m_ot->isChecked(), m_desc->text());
        return true;
    });
    // A failed save returns before the mode changes, so what was typed stays and can be saved
    // again.
    if (!saved)
        return false;
    messages().show(QStringLiteral("Record Updated"), QString(), MessageService::Icon::Information);
    // A new code is saved once: a second Save changes it as a loaded one.
    if (!isLoaded())
        loadCode(m_code->text());
    return true;
}

void frmMusterSettings::clear() {
    m_code->clear();
    m_hours->clear();
    m_otText->clear();
    m_desc->clear();
    m_ot->setChecked(false);
    // Emptying the remembered code and unlocking the field belong together: with the code left in
    // place, the next Save would update the old entry instead of adding the one just typed.
    m_loadedCode.clear();
    m_code->setReadOnly(false);
}

} // namespace telvo::hr
