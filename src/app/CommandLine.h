#pragma once
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace telvo::app {

// The program's command line, read by Qt's own parser:
//   telvo [--data-dir DIR] [--backup FILE] | --help | --version
// What it asks for is known before any application object exists, so the
// answers that open no window (the help, the version, a refusal, a backup)
// are given without a display.
class CommandLine {
public:
    enum class Action {
        OpenProgram, // the windows: the start, the log-in, the main window
        Backup,      // the backup of the data folder's installation into a file, no window
        Help,
        Version,
        Refused // an unknown option, a missing value, an argument the program takes none of
    };

    CommandLine();
    // Reads `arguments` (the program's name first); the action it asks for.
    Action read(const QStringList& arguments);
    // The same from the program's own arguments, as the system gives them:
    // an argument that is not text in the system's encoding is refused, since
    // a file or folder it names could be reached only under another name.
    Action read(int argc, char** argv);

    Action action() const { return m_action; }
    // The data folder given ("" when none) and the backup's file.
    QString dataDir() const { return m_dataDir; }
    QString backupFile() const { return m_backupFile; }
    // Refused: what was wrong, in words naming the option or argument.
    QString refusal() const { return m_refusal; }
    // The options and what they do. Needs the application object (Qt's
    // parser names the program from it).
    QString helpText() const { return m_parser.helpText(); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_dataDirOption;
    QCommandLineOption m_backupOption;
    Action m_action = Action::OpenProgram;
    QString m_dataDir;
    QString m_backupFile;
    QString m_refusal;
};

// The exit status of a command line refused: the usual status of a usage error.
constexpr int kUsageStatus = 2;

// Writes `text` on the terminal's output or error stream (stdout, stderr)
// at once, in the system's encoding.
void say(std::FILE* to, const QString& text);

// The program's arguments as the application object gives them (the
// system's encoding), before one exists.
QStringList argumentsOf(int argc, char** argv);

} // namespace telvo::app
