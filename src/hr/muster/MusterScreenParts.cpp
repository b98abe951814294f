/*
 * Holds the button row, the error message and the save wrapper that the muster screens use in
 * common. The wrapper turns the two expected kinds of exception into messages, so a screen's save
 * action can throw and its caller needs only to look at the answer.
 */
#include "hr/muster/MusterScreenParts.h"

#include "hr/muster/MusterStore.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace telvo::hr {

void addMusterButtons(QWidget* screen, QBoxLayout* row, std::function<void()> load,
                      std::function<void()> save, std::function<void()> clear) {
    auto button = [screen, row](const char* name, const QString& caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, screen);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        // The screen is the connection's context object, so the action, which may capture the
        // screen, is no longer called once the screen is destroyed.
        QObject::connect(b, &QPushButton::clicked, screen, std::move(act));
    };
    button("cmdLoad", QStringLiteral("&Load"), std::move(load));
    button("cmdSave", QStringLiteral("&Save"), std::move(save));
    button("cmdClear", QStringLiteral("&Clear"), std::move(clear));
    button("cmdClose", QStringLiteral("Clos&e"), [screen] { screen->close(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    QObject::connect(esc, &QShortcut::activated, screen, &QWidget::close);
}

void showMusterDbError(const db::DbError& e) {
    messages().show(e.description(), QString::number(e.number()), MessageService::Icon::Critical);
}

bool runMusterSave(const QString& caption, const std::function<bool()>& save) {
    try {
        return save();
    } catch (const MusterRefused& r) {
        messages().show(r.message(), caption, MessageService::Icon::Warning);
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    }
    // Reached only after one of the handlers has shown its message; other exceptions pass through
    // to the caller.
    return false;
}

} // namespace telvo::hr
