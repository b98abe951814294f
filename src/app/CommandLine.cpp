/*
 * Turns the program's arguments into a single action, leaving the data folder, the backup file or
 * the words of a refusal in members for the caller. The argc/argv form of read() first checks that
 * each argument survives decoding, then passes the list to the other form, which parses and judges
 * it. The free functions at the end convert between Qt strings and the system's encoding.
 */
#include "app/CommandLine.h"

namespace telvo::app {

// The value names DIR and FILE make the parser demand a value after these two options.
CommandLine::CommandLine()
    : m_dataDirOption(QStringLiteral("data-dir"),
                      QStringLiteral("The data folder of the installation (default ~/.local/share/telvo)."),
                      QStringLiteral("DIR")),
      m_backupOption(QStringLiteral("backup"),
                     QStringLiteral("Writes a backup of the data folder's installation into FILE and ends, "
                                    "without a window."),
                     QStringLiteral("FILE")) {
    m_parser.setApplicationDescription(QStringLiteral("Telvo, the office program of schools and colleges."));
    m_parser.addOption(m_dataDirOption);
    m_parser.addOption(m_backupOption);
    // The help of the program's own options: Qt's options of a window
    // program are not taken on this command line, so no --help-all lists them.
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                          QStringLiteral("Displays the options and ends.")));
    m_parser.addVersionOption();
}

// Clears the earlier results first, so a second call starts afresh. The folder and file are filled
// in only after the help and version checks: `--help --backup x` gives Help with an empty backup
// file.
CommandLine::Action CommandLine::read(const QStringList& arguments) {
    m_dataDir.clear();
    m_backupFile.clear();
    m_refusal.clear();
    const auto refuse = [this](const QString& words) {
        m_refusal = words;
        return m_action = Action::Refused;
    };
    // parse() only returns false on an error, whereas process() would print the message and end
    // the program itself.
    if (!m_parser.parse(arguments))
        return refuse(m_parser.errorText());
    // A misuse is refused before anything answers, as an unknown option is:
    // a stray argument, an option given twice (which of its values was
    // meant is not known), an empty value.
    if (const QStringList stray = m_parser.positionalArguments(); !stray.isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(stray.first()));
    for (const QCommandLineOption* o : {&m_dataDirOption, &m_backupOption}) {
        if (m_parser.values(*o).size() > 1)
            return refuse(
                QStringLiteral("The option '--%1' is given more than once.").arg(o->names().first()));
        // An absent option also has an empty value; isSet() tells it apart from one given as
        // `--backup=`.
        if (m_parser.isSet(*o) && m_parser.value(*o).isEmpty())
            return refuse(QStringLiteral("Empty value of '--%1': it needs a %2.")
                              .arg(o->names().first(), o == &m_dataDirOption ? QStringLiteral("folder")
                                                                             : QStringLiteral("file")));
    }
    // The help and the version answer whatever options are given beside them.
    if (m_parser.isSet(QStringLiteral("help")))
        return m_action = Action::Help;
    if (m_parser.isSet(QStringLiteral("version")))
        return m_action = Action::Version;
    // Empty when the option was not given, since it has no default value in the parser.
    m_dataDir = m_parser.value(m_dataDirOption);
    if (m_parser.isSet(m_backupOption)) {
        m_backupFile = m_parser.value(m_backupOption);
        return m_action = Action::Backup;
    }
    return m_action = Action::OpenProgram;
}

CommandLine::Action CommandLine::read(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray given(argv[i]);
        const QString text = QString::fromLocal8Bit(given);
        // Bytes that do not decode come back different. In UTF-8 a lone 0xFF becomes the
        // replacement character, which encodes as three other bytes, so the argument is refused.
        if (text.toLocal8Bit() == given)
            continue;
        m_dataDir.clear();
        m_backupFile.clear();
        m_refusal = QStringLiteral("The argument '%1' is not text in the system's encoding: the file or "
                                   "folder it names would be taken for another. Give it a name of "
                                   "letters the system can write.")
                        .arg(text);
        return m_action = Action::Refused;
    }
    return read(argumentsOf(argc, argv));
}

void say(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    // Flushed at once because a progress line may end without a newline and would otherwise wait
    // in the buffer.
    std::fflush(to);
}

// Keeps the program name at index 0, since the parser skips the first entry of its list.
QStringList argumentsOf(int argc, char** argv) {
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

} // namespace telvo::app
