/*
 * Builds the About dialog from the product texts, the session's firm name and a licence box that
 * stays hidden until asked for. Two buttons share one place and switch the licence on and off,
 * while a timer swaps two pictures that also share a place. The system information button starts
 * the program named in the settings, or shows a built-in text when none is set; a failed start is
 * logged and reported to the user.
 */
#include "app/frmAbout.h"

#include "app/ProductInfo.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/OwnFile.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "platform/ui/FieldBehaviour.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>

namespace telvo::app {

namespace {
// This text sends the reader to the address "below", so the contact box has to stay under it in
// the layout. Both this and the licence are read as Latin-1, so characters outside that set would
// show wrongly.
const char* const kDisclaimer =
    "Warning: all rights in this program are reserved to its maker. Mishandling the program or its "
    "database may lose data. For any help, contact the programme manager at the address below.";

const char* const kLicence =
    "TELVO USER LICENCE\n\n"
    "1. This program is licensed, not sold, to the institution that installed it, for the work of its own "
    "offices on the workstations of its own premises.\n"
    "2. The institution may make copies of the program and of its database for backup.\n"
    "3. The program may not be sold, rented or passed on to another institution without the maker's leave.\n"
    "4. The institution keeps its own data: the maker claims no right in the records kept with the program.\n"
    "5. The program is provided as it is. The maker answers for no loss that follows from its use, from a "
    "failure of the workstation, the network or the database server, or from data entered in error. Keep "
    "regular backups.\n"
    "6. The licence ends when its terms are broken; the program and its copies are then to be removed.";

// Draws one of the two blinking pictures; they differ only in the colour of the inner rectangle.
// The fill comes first because a new pixmap's contents are undefined.
QPixmap iconPicture(bool open) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(58, 96, 140));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 6, 28, 22, 4, 4);
    p.setBrush(open ? QColor(255, 195, 230) : QColor(220, 220, 220));
    p.drawRect(7, 11, 18, 12);
    return pm;
}

// Failing to open the log is passed over silently, so the caller can still show its message.
void appendRunnerLog(qint32 number, const QString& description) {
    QFile f;
    if (!openOwnFile(f, dataFile(QStringLiteral("RUNNERerr.txt")), true))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The three texts go in through a single arg call, so a "%3" inside the description would not
    // be taken for a placeholder. Number 0 with an empty description writes " Error Prompt= 0--"
    // followed by the date and time.
    f.write(QStringLiteral(" Error Prompt= %1-%2-%3-%4\r\n ============ \r\n")
                .arg(number)
                .arg(description, formatDate(now.date()), formatTime(now.time()))
                .toLocal8Bit());
}
} // namespace

QString systemInformationText() {
    QStringList lines;
    lines << QStringLiteral("Operating system: ") + QSysInfo::prettyProductName();
    lines << QStringLiteral("Kernel: ") + QSysInfo::kernelType() + QLatin1Char(' ') +
                 QSysInfo::kernelVersion();
    lines << QStringLiteral("Processor: ") + QSysInfo::currentCpuArchitecture();
    lines << QStringLiteral("Qt: ") + QLatin1String(qVersion());
    QString database = QStringLiteral("not connected");
    // The connection is asked for only once it is known to exist, so this text can also be built
    // without a database; an empty version reads "unknown".
    if (db::Db::hasMain()) {
        database = db::Db::main().serverVersion();
        if (database.isEmpty())
            database = QStringLiteral("unknown");
    }
    lines << QStringLiteral("Database: ") + database;
    lines << QStringLiteral("Computer name: ") + session().computerName;
    lines << QStringLiteral("Data folder: ") + dataDir();
    return lines.join(QLatin1Char('\n'));
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    const ProductInfo info = ProductInfo::projectDetails();
    auto* lay = new QGridLayout(this);
    m_title = new QLabel(info.productName, this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = m_title->font();
    big.setBold(true);
    // The title is scaled from the label's own font, so it follows the desktop's setting: 10
    // points become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_title->setFont(big);
    m_firm = new QLabel(QStringLiteral("For ") + session().firmName, this);
    m_firm->setObjectName(QStringLiteral("Label3"));
    auto* version = new QLabel(info.productVersion, this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* disclaimer = new QLabel(QLatin1String(kDisclaimer), this);
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    m_contact = new QPlainTextEdit(this);
    m_contact->setObjectName(QStringLiteral("Text1"));
    m_contact->setReadOnly(true);
    QStringList contact;
    // Empty settings are skipped so that they leave no blank lines. The second web address is left
    // out because it equals the first.
    for (const QString& s : {info.contactPerson, info.contactAddress1, info.contactAddress2, info.contactNo,
                             info.url1, info.mailId1, info.mailId2})
        if (!s.isEmpty())
            contact << s;
    m_contact->setPlainText(contact.join(QLatin1Char('\n')));
    m_contact->setMaximumHeight(90);
    m_licence = new QPlainTextEdit(QLatin1String(kLicence), this);
    m_licence->setObjectName(QStringLiteral("txtULA"));
    m_licence->setReadOnly(true);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_sysInfo = new QPushButton(QStringLiteral("System Info..."), this);
    m_sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_terms = new QPushButton(QStringLiteral("User Lisence"), this);
    m_terms->setObjectName(QStringLiteral("cmdTerms"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    for (int i = 0; i < 2; ++i) {
        m_icons[i] = new QLabel(this);
        m_icons[i]->setObjectName(QStringLiteral("picIcon%1").arg(i + 1));
        m_icons[i]->setPixmap(iconPicture(i == 1));
        // Both pictures go into the same cell, so only one of them may be visible at a time.
        lay->addWidget(m_icons[i], 0, 0, 2, 1, Qt::AlignTop);
    }
    lay->addWidget(m_title, 0, 1, 1, 3);
    lay->addWidget(version, 1, 1, 1, 3);
    lay->addWidget(m_firm, 2, 1, 1, 3);
    lay->addWidget(disclaimer, 3, 0, 1, 4);
    lay->addWidget(m_contact, 4, 0, 1, 4);
    lay->addWidget(m_licence, 5, 0, 1, 4);
    lay->addWidget(m_terms, 6, 0);
    // Close takes the same cell as the licence button; showLicence keeps one of the two hidden.
    lay->addWidget(m_close, 6, 0);
    lay->addWidget(m_sysInfo, 6, 2);
    lay->addWidget(m_ok, 6, 3);
    m_icons[1]->hide();
    // Sets the opening state, and must come after the licence box and both of its buttons exist,
    // since it uses all three.
    showLicence(false);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_terms, &QPushButton::clicked, this, [this] { showLicence(true); });
    // This Close only folds the licence away; the dialog itself is closed by OK.
    connect(m_close, &QPushButton::clicked, this, [this] { showLicence(false); });
    connect(m_sysInfo, &QPushButton::clicked, this, [this] { startSysInfo(); });
    m_timer.setInterval(250);
    // Each tick shows one picture, hides the other and flips the flag for the next tick. With the
    // flag true the first picture shows, 250 ms later the second, so a full cycle takes half a
    // second.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_icons[0]->setVisible(m_flag);
        m_icons[1]->setVisible(!m_flag);
        m_flag = !m_flag;
    });
    m_timer.start();
    resize(520, 380);
    ui::centerForm(this);
}

void frmAbout::showLicence(bool show) {
    m_licence->setVisible(show);
    m_terms->setVisible(!show);
    m_close->setVisible(show);
}

// With no program set, the text is shown in a modal window that lives on the stack, so it and its
// child widgets are gone when this returns. Otherwise the outcome is either a started program or a
// log entry with a message.
void frmAbout::startSysInfo() {
    const QString program = settings().value(QStringLiteral("SystemInfoProgram")).trimmed();
    if (program.isEmpty()) {
        QDialog info(this);
        info.setObjectName(QStringLiteral("frmSystemInfo"));
        info.setWindowTitle(QStringLiteral("System Information"));
        auto* lay = new QVBoxLayout(&info);
        auto* text = new QPlainTextEdit(systemInformationText(), &info);
        text->setObjectName(QStringLiteral("txtSystemInfo"));
        text->setReadOnly(true);
        auto* ok = new QPushButton(QStringLiteral("OK"), &info);
        connect(ok, &QPushButton::clicked, &info, &QDialog::accept);
        lay->addWidget(text);
        lay->addWidget(ok, 0, Qt::AlignRight);
        info.resize(480, 220);
        info.exec();
        return;
    }
    // The tests below run from left to right and the start comes last, so nothing is launched
    // unless the file tests have passed. A relative path, a missing file and a failed start all
    // fall through to the same log entry and message.
    const QFileInfo fi(program);
    // Only an absolute path to an executable file, started directly (no shell).
    if (fi.isAbsolute() && fi.isFile() && fi.isExecutable() &&
        QProcess::startDetached(fi.absoluteFilePath(), {}))
        return;
    appendRunnerLog(0, QString());
    messages().show(QStringLiteral("System Information Is Unavailable At This Time"), QString(),
                    MessageService::Icon::None, MessageService::Buttons::Ok);
}

} // namespace telvo::app
