#include "app/MainMenu.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScreenRegistry.h"

#include <exception>

namespace telvo::app {

namespace {
// A run-time error that is no database error and carries no number of its own.
constexpr qint32 kUnexpectedError = 440;

// What an entry's rights question names as the work in hand.
rights::Subject subjectOf(const MenuEntry& e) {
    if (e.active == kKeepActiveModule)
        return rights::kAsLastNamed;
    return QLatin1String(e.active ? e.active : e.module);
}
} // namespace

const MenuEntry* findMenuEntry(const QString& name) {
    for (const MenuEntry& e : menuEntries())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

QString screenFor(const MenuEntry& e, const QString& institutionKind) {
    const QString school = QLatin1String(e.screen);
    const QString college = QLatin1String(e.college);
    if (college.isEmpty())
        return school;
    // "Form/Prospectus Fee" knows only the school edition and everything else.
    if (QLatin1String(e.name) == QLatin1String("mnusrmMasterFormProspectusFee"))
        return institutionKind == QLatin1String("SCHOOL") ? school : college;
    if (institutionKind == QLatin1String("SCHOOL"))
        return school;
    if (institutionKind == QLatin1String("COLLEGE"))
        return college;
    return {};
}

void askEndSession() {
    const auto answer =
        messages().show(QStringLiteral("Do You want to end this Session..."), QStringLiteral("Close Window"),
                        MessageService::Icon::None, MessageService::Buttons::YesNo);
    if (answer == MessageService::Answer::Yes)
        endProgram(0);
}

bool runMenuEntry(const MenuEntry& e, QWidget* mainWindow) {
    const QString name = QLatin1String(e.name);
    if (name == QLatin1String("exit") || name == QLatin1String("mnuUtilitiesExit")) {
        askEndSession();
        return false;
    }
    const QString screen = screenFor(e, session().institutionKind);
    if (screen.isEmpty() || !ui::ScreenRegistry::instance().has(screen))
        return false;
    try {
        // The one rights check of a menu entry: the screens' openers ask none of their own.
        if (e.module[0] != '\0' && e.action != 0 &&
            !rights::allowed(QLatin1String(e.module), e.action, subjectOf(e)))
            return false;
        return ui::ScreenRegistry::instance().open(screen, mainWindow);
    } catch (const db::DbError& err) {
        handleError(err.toAppError(screen));
    } catch (const AppError& err) {
        handleError(err);
    } catch (const std::exception& err) {
        handleError(AppError{kUnexpectedError, QString::fromLocal8Bit(err.what()), screen});
    } catch (const ProgramEnded&) {
        throw; // the test seam of endProgram passes through
    } catch (...) {
        handleError(AppError{kUnexpectedError, QStringLiteral("Unexpected error"), screen});
    }
    return false;
}

} // namespace telvo::app
