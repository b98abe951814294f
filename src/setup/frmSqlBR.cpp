/*
 * Runs the first installation's restore behind a frameless splash window and tells the user how it
 * ended. Three timers start with the window: one blinks the two images, one starts the restore
 * after a delay, and one adds dots to the text until progress is reported. The restore runs inside
 * restoreNow() on the same thread, and onProgress() handles waiting events so that the window
 * stays alive. Timer ticks can therefore arrive in the middle of a restore, and m_busy and
 * m_succeeded keep them from starting another. The dialog's result tells the caller whether there
 * is a database to go on with.
 */
#include "setup/frmSqlBR.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "setup/FirstInstallation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace telvo::setup {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

QLabel* label(QWidget* parent, const char* name, const QString& text, int pointSize = 10) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    return l;
}

} // namespace

frmSqlBR::frmSqlBR(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSqlBR"));
    setWindowTitle(QStringLiteral("Data Restoration..."));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: black; } QLabel { color: white; }"));
    resize(560, 360);

    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_image4 = label(this, "Image4", QStringLiteral("\u25C9"), 28);
    m_image5 = label(this, "Image5", QStringLiteral("\u25CE"), 28);
    head->addWidget(m_image4);
    head->addWidget(m_image5);
    auto* title = label(this, "Label1", QStringLiteral("Telvo"), 22);
    head->addWidget(title);
    head->addStretch();
    outer->addLayout(head);

    m_label10 =
        label(this, "Label10", QStringLiteral("Setting environment variables for first time use."), 11);
    m_label10->setWordWrap(true);
    outer->addWidget(m_label10);
    m_label2 = label(this, "Label2", QStringLiteral("100 %"), 20);
    outer->addWidget(m_label2);
    m_label11 = label(this, "Label11", QStringLiteral("Default User Name =  ") + defaultUserName());
    m_label12 = label(this, "Label12", QStringLiteral("Default Password   =   ") + maskedPassword());
    outer->addWidget(m_label11);
    outer->addWidget(m_label12);
    outer->addStretch();
    outer->addWidget(label(this, "Label3", QStringLiteral("Telvo school office"), 9));
    outer->addWidget(label(this, "Label6", QStringLiteral("The office program of schools and colleges"), 9));
    m_restore = new QPushButton(QStringLiteral("Start Database Restoration"), this);
    m_restore->setObjectName(QStringLiteral("cmdRestore"));
    // Push buttons in a QDialog are auto-default, so the Enter key could press this one.
    m_restore->setAutoDefault(false);
    outer->addWidget(m_restore);

    // Load: the progress label and the start button are hidden.
    m_label2->hide();
    m_restore->hide();
    m_image5->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(250);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(4000);
    m_timer3 = new QTimer(this);
    m_timer3->setObjectName(QStringLiteral("Timer3"));
    m_timer3->setInterval(300);
    // After each tick exactly one of the two images is visible, and they change places four times
    // a second.
    connect(m_timer1, &QTimer::timeout, this, [this] {
        m_image4->setVisible(!m_toggle);
        m_image5->setVisible(m_toggle);
        m_toggle = !m_toggle;
    });
    // The timer repeats, so restoreNow() is called every four seconds until it is stopped, not
    // just once.
    connect(m_timer2, &QTimer::timeout, this, &frmSqlBR::restoreNow);
    connect(m_timer3, &QTimer::timeout, this,
            [this] { m_label10->setText(m_label10->text() + QLatin1Char('.')); });
    connect(m_restore, &QPushButton::clicked, this, &frmSqlBR::restoreNow);
    m_timer1->start();
    m_timer2->start();
    m_timer3->start();
}

// Builds the closing text. The default login is named only when the restore made that user;
// otherwise the text points to the office's own users.
QString frmSqlBR::allSetText(bool defaultUserMade) {
    if (!defaultUserMade)
        return QStringLiteral("\n\nLog in with the office's own user names and passwords. \n\n");
    return QStringLiteral("\n\nDefault User : ") + defaultUserName() +
           QStringLiteral(" \n\nDefault Password : ") + maskedPassword() + QStringLiteral(" \n\n");
}

// The constructor has already started this timer, so setting the interval begins the wait afresh
// with the new length.
void frmSqlBR::setStartDelay(int ms) {
    m_timer2->setInterval(ms);
}

// Called from inside the running restore. The first report stops the dots, since the percentage
// now shows that work goes on; the message text is not used.
void frmSqlBR::onProgress(const QString&, int percent) {
    m_timer3->stop();
    m_label2->setText(QStringLiteral("%1 %").arg(percent));
    // The timers keep ticking while the restore runs.
    QCoreApplication::processEvents();
}

// Does one restore from start to closing message, then closes the dialog. Both the timer and the
// button lead here.
void frmSqlBR::restoreNow() {
    // The timed start keeps ticking: it must not begin a second restoration
    // while one runs or while its closing message is open.
    if (m_busy || m_succeeded) {
        // With the interval of 4000 ms, a restore of ten seconds that reports steadily turns away
        // about two ticks here.
        ++m_refused;
        return;
    }
    m_busy = true;
    ++m_started;
    m_label2->show();
    // The call returns only when the restore has ended, so the callback may capture this.
    const RestoreOutcome out = restoreInstallation([this](const QString& m, int pc) { onProgress(m, pc); });
    switch (out.kind) {
    case RestoreOutcome::Kind::Done:
        // Set before the messages are shown, because their event loop lets further ticks in.
        m_succeeded = true;
        m_timer2->stop();
        // The columns left out are named, as every restore names them.
        if (!out.notice.isEmpty())
            messages().show(out.notice, QStringLiteral("Data Restoration"), Icon::Information, Buttons::Ok);
        if (!out.defaultUserMade) {
            // The backup brought the office's own users: no default one to name.
            m_label11->hide();
            m_label12->hide();
        }
        messages().show(allSetText(out.defaultUserMade), QStringLiteral("All Set..."), Icon::Information,
                        Buttons::Ok);
        break;
    case RestoreOutcome::Kind::AlreadyDone:
        // Another workstation installed it meanwhile (or before): said, and
        // the start goes on to the log-in with the database as it is.
        m_succeeded = true;
        m_timer2->stop();
        messages().show(QStringLiteral("Data Restoration Process Already Done"),
                        QStringLiteral("Duplication Error..."), Icon::Information, Buttons::Ok);
        break;
    case RestoreOutcome::Kind::CannotConnect:
        messages().show(out.text, QStringLiteral("Error Prompt=%1").arg(out.number), Icon::Critical,
                        Buttons::Ok);
        endProgram(1);
    case RestoreOutcome::Kind::Failed:
        // A failed restore is not tried again from this window: the timer stops, and the dialog
        // ends as rejected.
        m_timer2->stop();
        messages().show(out.text, QString(), Icon::None, Buttons::Ok);
        break;
    }
    m_busy = false;
    // Set ahead of done(), so that a close event from here on is accepted by closeEvent().
    m_closing = true;
    m_timer1->stop();
    m_timer3->stop();
    // AlreadyDone counts as accepted just like Done, since in both cases a database is there to
    // log in to.
    done(m_succeeded ? QDialog::Accepted : QDialog::Rejected);
}

// Turns away requests to close the window, such as Alt+F4, while the restore is awaited or
// running; only the end of restoreNow() lifts this.
void frmSqlBR::closeEvent(QCloseEvent* e) {
    if (m_closing)
        e->accept();
    else
        e->ignore();
}

} // namespace telvo::setup
