/*
 * Runs the log-in window: a user name and a password are typed, LoginCheck judges them, and a good
 * pair leads on to the main window. Enter in a box, or the focus leaving it, reaches eventFilter,
 * which calls checkUser or checkPassword; a good password goes on to plateform. While a check
 * runs, m_checking keeps the focus moves it makes from starting another one. Once m_loggedIn is
 * set, the checks are off and the window can close without ending the program. Meanwhile a
 * one-second timer counts the 120 seconds down to the end of the program.
 */
#include "app/frmAuthority.h"

#include "app/Login.h"
#include "app/ProductInfo.h"
#include "app/frmFyr.h"
#include "app/mdiTelvo.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/machine/Machine.h"
#include "platform/ui/FieldBehaviour.h"
#include "security/MenuGroup.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

namespace telvo::app {

namespace {
// Shows each typed character of a password as "|".
class BarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '|';
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }
};

// The white hole is drawn last because it lies on the coloured head. The transparent fill has to
// come first, since a new pixmap starts with undefined content.
QPixmap keyPicture(const QColor& colour) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 18, 18);
    p.drawRect(18, 11, 18, 5);
    p.drawRect(30, 16, 4, 7);
    p.setBrush(Qt::white);
    p.drawEllipse(9, 9, 8, 8);
    return pm;
}

// A plain setFocus() carries OtherFocusReason, so moves made by the code pass this test too; it is
// m_checking that keeps those from starting a check. An opening popup or a change of the active
// window carries another reason and gives false.
bool movedOn(QFocusEvent* f) {
    // Leaving the box for another field; not a message box or menu taking the focus for a moment.
    return f->reason() == Qt::TabFocusReason || f->reason() == Qt::BacktabFocusReason ||
           f->reason() == Qt::MouseFocusReason || f->reason() == Qt::OtherFocusReason ||
           f->reason() == Qt::ShortcutFocusReason;
}
} // namespace

frmAuthority::frmAuthority(QWidget* parent, Mode mode)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_mode(mode) {
    setObjectName(QStringLiteral("frmAuthority"));
    setWindowTitle(QStringLiteral("Password"));
    // Only the First window deletes itself. The Again window is a local variable in the main
    // window's log-off step, and deleting it on close would free an object on the stack.
    setAttribute(Qt::WA_DeleteOnClose, mode == Mode::First);
    // A second running copy ends here, silently.
    if (machine::SingleInstance::anotherCopyRunning())
        endProgram(0);

    const ProductInfo info = ProductInfo::projectDetails();
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* lay = new QGridLayout(frame);

    auto* title = new QLabel(info.productName + QStringLiteral("  GATEWAY"), frame);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    m_exit = new QPushButton(QStringLiteral("X"), frame);
    m_exit->setObjectName(QStringLiteral("cmdExit"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one and end the program.
    m_exit->setAutoDefault(false);
    m_exit->setFixedWidth(28);
    m_exit->setFocusPolicy(Qt::NoFocus); // pressing it must not first run a box's check
    m_user = new QLineEdit(frame);
    m_user->setObjectName(QStringLiteral("txtUser"));
    m_user->setMaxLength(12);
    m_password = new QLineEdit(frame);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setMaxLength(12);
    m_password->setEchoMode(QLineEdit::Password);
    auto* barStyle = new BarPasswordStyle;
    // setStyle does not take ownership, so the password box is made the parent and frees the style
    // with itself.
    barStyle->setParent(m_password);
    m_password->setStyle(barStyle);
    // Must agree with the starting value of m_countdown, because tick first writes the label after
    // one second.
    m_time = new QLabel(QStringLiteral("120"), frame);
    m_time->setObjectName(QStringLiteral("lblTime"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(40);
    for (int i = 0; i < 2; ++i) {
        m_pictures[i] = new QLabel(frame);
        m_pictures[i]->setPixmap(keyPicture(i == 0 ? QColor(200, 160, 20) : QColor(120, 120, 130)));
        m_pictures[i]->setObjectName(QStringLiteral("picKey%1").arg(i + 1));
    }
    auto* contact = new QLabel(
        QStringLiteral("Contact : ") + info.contactNo + QStringLiteral(", Mail ID : ") + info.mailId1, frame);
    contact->setObjectName(QStringLiteral("lblContact"));
    auto* url = new QLabel(QStringLiteral("URL     : ") + info.url1, frame);
    url->setObjectName(QStringLiteral("lblURL"));

    lay->addWidget(title, 0, 0, 1, 3);
    lay->addWidget(m_exit, 0, 3, Qt::AlignRight | Qt::AlignTop);
    // Both pictures share one grid cell; m_pictureTimer shows one and hides the other, changing
    // over every 100 ms.
    lay->addWidget(m_pictures[0], 1, 3, 2, 1, Qt::AlignCenter);
    lay->addWidget(m_pictures[1], 1, 3, 2, 1, Qt::AlignCenter);
    lay->addWidget(new QLabel(QStringLiteral("Enter User Name"), frame), 1, 0);
    lay->addWidget(m_user, 1, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Enter Password"), frame), 2, 0);
    lay->addWidget(m_password, 2, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Press   <Esc>   to skip verification"), frame), 3, 0, 1, 4);
    lay->addWidget(new QLabel(QStringLiteral("Time left :"), frame), 4, 0);
    lay->addWidget(m_time, 4, 1);
    lay->addWidget(new QLabel(QStringLiteral("  Seconds"), frame), 4, 2);
    lay->addWidget(new QLabel(QStringLiteral("Tech Support :"), frame), 5, 0);
    auto* maker = new QLabel(info.contactPerson, frame);
    maker->setObjectName(QStringLiteral("lblMaker"));
    lay->addWidget(maker, 5, 1, 1, 3);
    lay->addWidget(contact, 6, 0, 1, 4);
    lay->addWidget(url, 7, 0, 1, 4);
    m_pictures[1]->hide();

    ui::installFieldBehaviour(m_user);
    ui::installFieldBehaviour(m_password);
    // The boxes run their checks on Enter and when the focus leaves them; this
    // filter comes after the shared one, which turns Enter into Tab.
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);
    connect(m_exit, &QPushButton::clicked, this, [] { endProgram(0); });

    paintCountdown(m_time, QColor(155, 255, 55));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
    m_pictureTimer.setInterval(100);
    connect(&m_pictureTimer, &QTimer::timeout, this, [this] {
        m_picture = !m_picture;
        m_pictures[0]->setVisible(!m_picture);
        m_pictures[1]->setVisible(m_picture);
    });
    m_pictureTimer.start();
    // The size must be final before the centring below. On a 1920 x 1080 screen at the origin a
    // 400 x 300 window moves to (959, 539) - (199, 149) = (760, 390).
    adjustSize();
    if (QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    m_user->setFocus();
}

// Qt runs the filter installed last first, so Enter is seen here before the shared filter can turn
// it into Tab. Example: Enter on a good user name runs checkUser, which moves the focus to the
// password; the FocusOut this causes arrives with m_checking set and is let through without a
// second check.
bool frmAuthority::eventFilter(QObject* obj, QEvent* e) {
    if (m_checking || m_loggedIn)
        return false;
    const bool isUser = obj == m_user, isPassword = obj == m_password;
    if (!isUser && !isPassword)
        return QDialog::eventFilter(obj, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            isUser ? checkUser() : checkPassword();
            // The key is used up here; neither the shared filter nor the box gets it.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && movedOn(static_cast<QFocusEvent*>(e))) {
        // Leaving a box runs its check as well (after the focus has gone).
        QTimer::singleShot(0, this, [this, isUser] {
            // The flags are tested again because this runs later from the event loop, when another
            // check may be open, the log-in done or the window hidden.
            if (!m_checking && !m_loggedIn && isVisible())
                isUser ? checkUser() : checkPassword();
        });
    }
    return false;
}

bool frmAuthority::checkUser() {
    // Set before anything that can move the focus. Reset clears it on every way out of the
    // function, an exception included.
    m_checking = true;
    const QString typed = m_user->text();
    bool ok = false;
    // A refusal that passes the third ends the program inside the check.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_checking};
    // The box is emptied and refocused before the refusal is shown.
    ok = LoginCheck::instance().checkUserName(typed);
    if (!ok) {
        m_user->clear();
        m_user->setFocus();
        return false;
    }
    m_password->setFocus();
    return true;
}

bool frmAuthority::checkPassword() {
    m_checking = true;
    // The time left stands still while the check asks the clerk something
    // (the database's key, copied from another computer): it is the clerk's
    // time to log in, not to answer the program.
    m_timer.stop();
    struct Reset {
        bool& flag;
        QTimer& timer;
        const bool& loggedIn;
        ~Reset() {
            flag = false;
            // loggedIn is a reference, so it is read on leaving: plateform has set it after a good
            // password and the timer stays stopped. After a refusal the countdown goes on from the
            // same number, with a fresh full second.
            if (!loggedIn)
                timer.start();
        }
    } reset{m_checking, m_timer, m_loggedIn};
    if (!LoginCheck::instance().checkPassword(m_user->text(), m_password->text())) {
        m_password->clear();
        m_password->setFocus();
        return false;
    }
    m_checking = false;
    plateform();
    return true;
}

// The name is handed over before the box is cleared, since the decision depends on what was typed.
// The lines after the call matter only when the program goes on.
void frmAuthority::escape() {
    LoginCheck::instance().escape(m_user->text());
    m_user->clear();
    m_user->setFocus();
}

void frmAuthority::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Esc is taken before QDialog sees it, which would call reject and so end the program. The
        // flag is set because escape moves the focus, and leaving the password box would otherwise
        // queue a password check.
        m_checking = true;
        escape();
        m_checking = false;
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmAuthority::plateform() {
    // Comes first, because eventFilter, reject and the Reset in checkPassword all go by it;
    // everything below may move the focus or close this window.
    m_loggedIn = true;
    m_timer.stop();
    // The first log-in creates the main window here; a later one gets the same window back, so its
    // menus, caption and user panel are set anew for the user now in the session.
    mdiTelvo& main = mdiTelvo::instance();
    security::applyMenuGroup(&main, session().currentUserId);
    main.setWindowTitle(mainWindowCaption());
    main.setPanelText(1, QStringLiteral("User : ") + m_user->text().trimmed());
    main.refreshMenuStates();
    // The main window is up before the log-in window goes, so the program always has a window.
    if (!main.isVisible())
        main.showMaximized();
    accept();
    main.raise();
    main.activateWindow();
}

// The count starts at 120 and drops by one per second, so the program ends on the 120th tick, less
// any time spent in password checks.
void frmAuthority::tick() {
    --m_countdown;
    m_time->setText(QString::number(m_countdown));
    if (m_countdown <= 0) {
        m_timer.stop();
        endProgram(0);
    }
    // The label starts green and m_blink starts false, so the first tick paints yellow, the second
    // green, and so on.
    paintCountdown(m_time, m_blink ? QColor(155, 255, 55) : QColor(221, 215, 15));
    m_blink = !m_blink;
}

// Closing the window without a good log-in ends the program: nobody may work unlogged.
void frmAuthority::reject() {
    // The flag belongs to this window, not to the session: an Again window that is given up ends
    // the program even though somebody had logged in before.
    if (!m_loggedIn)
        endProgram(0);
    QDialog::reject();
}

} // namespace telvo::app
