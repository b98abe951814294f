#include "app/Startup.h"

#include "accounts/Screens.h"
#include "app/BackupCommand.h"
#include "app/CommandLine.h"
#include "app/Connection.h"
#include "app/GuardedApplication.h"
#include "app/frmAbout.h"
#include "app/frmAuthority.h"
#include "app/frmFyr.h"
#include "app/frmSearchAll.h"
#include "app/mdiTelvo.h"
#include "exams/Screens.h"
#include "feecards/Screens.h"
#include "fees/Screens.h"
#include "frontoffice/Screens.h"
#include "hr/Screens.h"
#include "inventory/Screens.h"
#include "library/Screens.h"
#include "masters/Screens.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/BusyWait.h"
#include "platform/db/Db.h"
#include "platform/machine/Machine.h"
#include "platform/report/Report.h"
#include "platform/ui/FieldCaptions.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/WidgetMessages.h"
#include "requisitions/Screens.h"
#include "security/FirstUser.h"
#include "security/Screens.h"
#include "setup/Screens.h"
#include "setup/SetupFlags.h"
#include "students/Screens.h"
#include "tools/Screens.h"
#include "transport/Screens.h"

#include <QApplication>

namespace telvo::app {

namespace {

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Telvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

// What the command line asks that opens no window is answered on an
// application without a display: it runs where there is none, and no
// window, data folder or database is opened that was not asked for.
int answerWithoutWindow(int argc, char** argv, const CommandLine& line) {
    QCoreApplication app(argc, argv);
    nameTheProgram();
    switch (line.action()) {
    case CommandLine::Action::Help:
        say(stdout, line.helpText());
        return 0;
    case CommandLine::Action::Version:
        say(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion()));
        return 0;
    case CommandLine::Action::Backup:
        if (!line.dataDir().isEmpty())
            setDataDir(line.dataDir());
        return runBackupCommand(line.backupFile());
    case CommandLine::Action::Refused:
    case CommandLine::Action::OpenProgram:
        break;
    }
    say(stderr, QStringLiteral("telvo: %1\nTry 'telvo --help' for the options.\n").arg(line.refusal()));
    return kUsageStatus;
}

} // namespace

void registerAllScreens() {
    security::registerScreens();
    setup::registerScreens();
    masters::registerScreens();
    accounts::registerScreens();
    students::registerScreens();
    fees::registerScreens();
    feecards::registerScreens();
    exams::registerScreens();
    frontoffice::registerScreens();
    hr::registerScreens();
    library::registerScreens();
    tools::registerScreens();
    requisitions::registerScreens();
    transport::registerScreens();
    inventory::registerScreens();
    auto& reg = ui::ScreenRegistry::instance();
    reg.add(QStringLiteral("frmAbout"), [](QWidget* main) {
        frmAbout about(main);
        about.exec();
    });
    reg.add(QStringLiteral("frmSearchAll"), [](QWidget*) { ui::showChild(new frmSearchAll()); });
}

void startSession() {
    // The data folder and its files private to the user, however found.
    makeDataFolderPrivate();
    // A settings file that is no file (a pipe, a device, a folder) is said
    // before anything would wait on it.
    if (const QString why = settingsFilesRefusal(); !why.isEmpty()) {
        messages().show(why, QStringLiteral("Telvo"), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
        endProgram(1);
    }
    SessionState& s = session();
    s.institutionKind = settings().institutionKind();
    s.firmScopeMode = 1;
    s.computerName = machine::computerName();
    connectDatabase();
    security::forgetFirstUserPassword(db::Db::main());
    setup::loadNumberingFlags();
    s.currentFirmId = 0;
}

int runProgram(int argc, char** argv) {
    // Read before any application object: the answers without a window need no display.
    CommandLine line;
    if (line.read(argc, argv) != CommandLine::Action::OpenProgram)
        return answerWithoutWindow(argc, argv, line);
    // Its event dispatch is the last-resort guard: no exception reaches the event loop.
    GuardedApplication app(argc, argv);
    nameTheProgram();
    if (!line.dataDir().isEmpty())
        setDataDir(line.dataDir());
    makeDataFolderPrivate();
    settings().load();
    ui::installWidgetMessages();
    ui::installScreenFit();
    ui::installFieldCaptionLookup();
    // Without a printer a direct print shows the report, so it can still be saved as PDF.
    report::setShowWhenNoPrinter(true);
    // A save waiting for another workstation's write lock shows the busy pointer.
    db::setBusyIndicator([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Taken now, answered when the log-in window opens: a second copy ends there.
    machine::SingleInstance::acquire();
    registerAllScreens();
    // Every way out closes the database first: an ended program leaves no
    // write-ahead log behind.
    setEndProgramHandler([](int) { db::Db::closeMain(); });
    startSession();

    {
        frmFyr year;
        if (year.exec() != QDialog::Accepted) {
            db::Db::closeMain();
            return 0;
        }
    }
    auto* login = new frmAuthority(nullptr, frmAuthority::Mode::First);
    login->show();
    login->activateWindow();
    const int code = app.exec();
    db::Db::closeMain();
    return code;
}

} // namespace telvo::app
