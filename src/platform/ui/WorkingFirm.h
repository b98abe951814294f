#pragma once
#include <QObject>

namespace telvo::ui {

// The working firm of the session, given to every screen and report from one
// place. Its values live in session() (firmName, firmInitials, the address and
// phone lines); reload() reads them afresh from the firm's row and tells every
// listener, so the status bar, the window caption and the headings of
// documents show a saved firm at once, without a restart.
class WorkingFirm : public QObject {
    Q_OBJECT
public:
    static WorkingFirm& instance();

    // Reads the row of session().currentFirmId into the session's firm values
    // (empty texts when the row is missing) and emits changed().
    static void reload();
    // A firm was saved: reloads when it is the working firm. (The first firm of
    // an installation is taken by the firm rules, which reload it.)
    static void firmSaved(qint64 firmId);

signals:
    void changed();

private:
    WorkingFirm() = default;
};

} // namespace telvo::ui
