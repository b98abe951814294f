#include "app/mdiTelvo.h"

#include "app/Firm.h"
#include "app/MainMenu.h"
#include "app/ProductInfo.h"
#include "app/StudentLookups.h"
#include "app/frmAuthority.h"
#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/DbError.h"
#include "platform/machine/Machine.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/WorkingFirm.h"
#include "setup/frmUniversityMaster.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace telvo::app {

namespace {
mdiTelvo*& slot() {
    static mdiTelvo* w = nullptr;
    return w;
}

// The frame of a screen in the work area. It follows its screen: when the
// screen goes away (closed by its Close button, by Esc or by its own code, all
// of which delete it) the frame goes too, so no empty frame stays behind.
class ScreenFrame : public QMdiSubWindow {
public:
    ScreenFrame(QWidget* screen, QWidget* parent) : QMdiSubWindow(parent), m_screen(screen) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(screen);
        screen->installEventFilter(this);
    }

protected:
    // Esc that no field of the screen took closes the screen, as its Close
    // button would (the screen may still refuse in its close handling).
    // Ctrl+F4 closes the screen as its frame's close box does; Alt+C that no
    // "&Close" button of the screen took presses its Close button, or closes it.
    void keyPressEvent(QKeyEvent* e) override {
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        if ((e->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
            (e->key() == Qt::Key_F4 && mods == Qt::ControlModifier)) {
            e->accept();
            close();
            return;
        }
        if (e->key() == Qt::Key_C && mods == Qt::AltModifier) {
            e->accept();
            if (QAbstractButton* b = closeButton())
                b->click();
            else
                close();
            return;
        }
        QMdiSubWindow::keyPressEvent(e);
    }
    QAbstractButton* closeButton() const {
        if (!widget())
            return nullptr;
        for (QAbstractButton* b : widget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() &&
                b->objectName().compare(QLatin1String("cmdclose"), Qt::CaseInsensitive) == 0)
                return b;
        return nullptr;
    }
    void childEvent(QChildEvent* e) override {
        QMdiSubWindow::childEvent(e);
        if (e->removed() && e->child() == m_screen) {
            m_screen = nullptr;
            deleteLater();
        }
    }
    bool eventFilter(QObject* obj, QEvent* e) override {
        // A screen that hides itself (a dialog's Esc, or close() on a screen that
        // is kept) takes its frame along; a screen hidden by the frame itself
        // (minimised) does not.
        if (obj == m_screen && e->type() == QEvent::HideToParent && !isMinimized() && isVisible()) {
            QTimer::singleShot(0, this, [this] {
                if (m_screen && static_cast<QWidget*>(m_screen)->isHidden() && !isMinimized())
                    deleteLater();
            });
        }
        return QMdiSubWindow::eventFilter(obj, e);
    }

private:
    QObject* m_screen;
};

// Runs a step of a status-bar action; its errors are reported and the next step runs.
template <class F> void guarded(const QString& source, F&& step) {
    try {
        step();
    } catch (const db::DbError& e) {
        handleError(e.toAppError(source));
    } catch (const AppError& e) {
        handleError(e);
    } catch (const std::exception& e) {
        handleError(AppError{440, QString::fromLocal8Bit(e.what()), source});
    }
}
} // namespace

mdiTelvo& mdiTelvo::instance() {
    if (!slot()) {
        slot() = new mdiTelvo();
        slot()->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *slot();
}

bool mdiTelvo::exists() {
    return slot() != nullptr;
}

mdiTelvo::~mdiTelvo() {
    if (slot() == this)
        slot() = nullptr;
    ui::setShowChildHook({});
}

mdiTelvo::mdiTelvo(QWidget* parent) : QMainWindow(parent) {
    ui::installScreenFit();
    setObjectName(QStringLiteral("mdiTelvo"));
    setWindowTitle(QStringLiteral("T E L V O"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    QLinearGradient bg(0, 0, 0, 900);
    bg.setColorAt(0, QColor(58, 96, 140));
    bg.setColorAt(1, QColor(20, 38, 64));
    m_mdi->setBackground(bg);
    setCentralWidget(m_mdi);
    buildMenus();
    buildStatusBar();
    // A saved working firm shows its new name at once.
    connect(&ui::WorkingFirm::instance(), &ui::WorkingFirm::changed, this, [this] {
        if (session().currentFirmId == 0)
            return;
        setPanelText(2, firmPanelText());
        if (!session().currentUserId.isEmpty())
            setWindowTitle(mainWindowCaption());
    });
    ui::setShowChildHook([this](QWidget* w) { showChildScreen(w); });
    resize(1100, 740);
    load();
}

void mdiTelvo::load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AuditStamp& a = session().audit;
    a.mbNo = machine::boardSerial();
    a.hddSerial = machine::volumeSerial(QStringLiteral("/"));
    a.localIp = machine::localIp();
    a.hostName = machine::localHostName();
    a.localPort = 0; // nothing listens: the port is 0 as an unbound socket reports it
    a.remoteIp = QString();
    a.recordInfo = QStringLiteral("X");
    int birthdays = 0;
    try {
        birthdays = countBirthdays(QDate::currentDate());
    } catch (const db::DbError&) {
        birthdays = 0; // the count is a convenience; the window opens without it
    }
    if (birthdays > 0)
        setPanelText(4, QStringLiteral("Birthdays : (%1)").arg(birthdays));
    QApplication::restoreOverrideCursor();
    // The clipboard is emptied every half second while the program runs.
    m_clipboardTimer.setInterval(500);
    connect(&m_clipboardTimer, &QTimer::timeout, this, [] {
        if (QClipboard* c = QGuiApplication::clipboard())
            c->clear();
    });
    m_clipboardTimer.start();
}

void mdiTelvo::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    std::map<QString, QMenu*> subMenus; // "top|path" -> menu
    for (const TopMenu& t : topMenus()) {
        const QString name = QLatin1String(t.name);
        const bool hasItems =
            std::any_of(menuEntries().begin(), menuEntries().end(), [&](const MenuEntry& e) {
                return name == QLatin1String(e.top) && name != QLatin1String(e.name);
            });
        if (!hasItems) {
            // A command or an empty item directly on the menu bar ("Exit", "Time Table", "Events").
            QAction* a = bar->addAction(QLatin1String(t.caption));
            a->setObjectName(name);
            a->setEnabled(!t.switchedOff);
            m_actions[name] = a;
            if (const MenuEntry* e = findMenuEntry(name))
                connect(a, &QAction::triggered, this, [this, e] { runMenuEntry(*e, this); });
            continue;
        }
        QMenu* m = bar->addMenu(QLatin1String(t.caption));
        m->setObjectName(name);
        m->menuAction()->setEnabled(!t.switchedOff);
        m_topMenus[name] = m;
        m_actions[name] = m->menuAction();
    }
    for (const MenuEntry& e : menuEntries()) {
        const QString top = QLatin1String(e.top);
        const auto topIt = m_topMenus.find(top);
        if (topIt == m_topMenus.end())
            continue;
        QMenu* parent = topIt->second;
        QString key = top;
        const QString path = QLatin1String(e.path);
        if (!path.isEmpty())
            for (const QString& level : path.split(QLatin1Char('>'))) {
                key += QLatin1Char('|') + level;
                auto it = subMenus.find(key);
                if (it == subMenus.end())
                    it = subMenus.emplace(key, parent->addMenu(level)).first;
                parent = it->second;
            }
        const QString caption = QLatin1String(e.caption);
        if (caption == QLatin1String("-")) {
            QAction* sep = parent->addSeparator();
            sep->setObjectName(QLatin1String(e.name));
            continue;
        }
        QAction* a = parent->addAction(caption);
        a->setObjectName(QLatin1String(e.name));
        m_actions[QLatin1String(e.name)] = a;
        if (QLatin1String(e.name) == QLatin1String("mnuUtilitiesAboutUs"))
            a->setShortcut(Qt::Key_F1);
        else if (QLatin1String(e.name) == QLatin1String("mnuUtilitiesExit"))
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, [this, &e] { runMenuEntry(e, this); });
    }
    refreshMenuStates();
}

void mdiTelvo::refreshMenuStates() {
    for (const MenuEntry& e : menuEntries()) {
        const QString name = QLatin1String(e.name);
        const auto it = m_actions.find(name);
        if (it == m_actions.end() || name == QLatin1String(e.top))
            continue;
        bool on = false;
        if (name == QLatin1String("mnuUtilitiesExit"))
            on = true;
        else if (name == QLatin1String("mnuEMFollowUpDetails"))
            on = false; // switched off for good
        else {
            const QString screen = screenFor(e, session().institutionKind);
            on = !screen.isEmpty() && ui::ScreenRegistry::instance().has(screen);
        }
        it->second->setEnabled(on);
    }
}

void mdiTelvo::setMenuVisible(const QString& topName, bool visible) {
    if (QAction* a = menuAction(topName))
        a->setVisible(visible);
}

bool mdiTelvo::isMenuVisible(const QString& topName) const {
    const QAction* a = menuAction(topName);
    return a && a->isVisible();
}

QAction* mdiTelvo::menuAction(const QString& name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

void mdiTelvo::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    const char* const starts[9] = {"", "", "Search", "", "Appointments", "Calc", "", "", "Log Off"};
    for (int i = 0; i < 9; ++i) {
        auto* l = new QLabel(QLatin1String(starts[i]), bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(96); // about an inch
        const bool left = i == 0 || i == 4 || i == 5;
        l->setAlignment((left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        l->installEventFilter(this);
        bar->addPermanentWidget(l, i == 1 ? 1 : 0);
        m_panels[i] = l;
    }
    m_panels[2]->setToolTip(QStringLiteral("search students"));
    auto tickClock = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_panels[6]->setText(formatTime(now.time()));
        m_panels[7]->setText(formatDate(now.date()));
    };
    tickClock();
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, tickClock);
    m_clockTimer.start();
}

QString mdiTelvo::panelText(int panel) const {
    return panel >= 1 && panel <= 9 ? m_panels[panel - 1]->text() : QString();
}

void mdiTelvo::setPanelText(int panel, const QString& text) {
    if (panel >= 1 && panel <= 9)
        m_panels[panel - 1]->setText(text);
}

bool mdiTelvo::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 9; ++i)
            if (obj == m_panels[i]) {
                panelDoubleClicked(i + 1);
                return true;
            }
    return QMainWindow::eventFilter(obj, e);
}

void mdiTelvo::closeActiveChild() {
    if (QMdiSubWindow* sub = m_mdi->activeSubWindow())
        sub->close();
}

void mdiTelvo::openRegistered(const QString& windowName) {
    if (!ui::ScreenRegistry::instance().open(windowName, this))
        return; // not built: nothing to show
}

void mdiTelvo::startCalculator() {
    // Only a configured absolute path or a known calculator found on the PATH; never a shell.
    QString program = settings().value(QStringLiteral("CalculatorProgram")).trimmed();
    if (!program.isEmpty() && !(QFileInfo(program).isAbsolute() && QFileInfo(program).isExecutable()))
        program.clear();
    if (program.isEmpty())
        for (const char* known :
             {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
            program = QStandardPaths::findExecutable(QLatin1String(known));
            if (!program.isEmpty())
                break;
        }
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

void mdiTelvo::panelDoubleClicked(int panel) {
    switch (panel) {
    case 2: {
        guarded(QStringLiteral("mdiTelvo"), [this] { closeActiveChild(); });
        guarded(QStringLiteral("frmUniversity"), [this] {
            frmUniversity dlg(nullptr);
            connect(&dlg, &frmUniversity::firmChosen, this, [this] { setPanelText(2, firmPanelText()); });
            dlg.exec();
        });
        break;
    }
    case 3:
        guarded(QStringLiteral("frmSearchAll"), [this] { openRegistered(QStringLiteral("frmSearchAll")); });
        break;
    case 4:
        guarded(QStringLiteral("frmBirthday"), [this] { openRegistered(QStringLiteral("frmBirthday")); });
        break;
    case 5:
        guarded(QStringLiteral("frmReminder"), [this] { openRegistered(QStringLiteral("frmReminder")); });
        break;
    case 6:
        guarded(QStringLiteral("Calc"), [this] { startCalculator(); });
        break;
    case 9:
        guarded(QStringLiteral("mdiTelvo"), [this] { closeActiveChild(); });
        guarded(QStringLiteral("frmAuthority"), [] {
            frmAuthority login(nullptr, frmAuthority::Mode::Again);
            login.exec();
        });
        break;
    default:
        break;
    }
}

void mdiTelvo::showChildScreen(QWidget* screen) {
    if (auto* own = qobject_cast<QMdiSubWindow*>(screen->parentWidget()); own && own->mdiArea() == m_mdi) {
        ui::bringForward(screen);
        return;
    }
    // One copy per screen: choosing a screen that is open brings that one forward.
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        QWidget* open = sub->widget();
        if (open && open != screen &&
            qstrcmp(open->metaObject()->className(), screen->metaObject()->className()) == 0 &&
            open->objectName() == screen->objectName()) {
            screen->deleteLater();
            ui::bringForward(open);
            return;
        }
    }
    // A screen that set its own size keeps it; the others take their preferred size.
    const QSize wanted = screen->testAttribute(Qt::WA_Resized) ? screen->size() : screen->sizeHint();
    auto* sub = new ScreenFrame(screen, m_mdi);
    m_mdi->addSubWindow(sub);
    sub->setWindowTitle(screen->windowTitle());
    // The opening size, kept within the work area, and a place in it from its
    // top-left corner, so that no part of the screen starts off the desktop.
    const QSize area = m_mdi->viewport()->size();
    if (wanted.isValid()) {
        const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        QSize size = wanted + QSize(2 * frame, title + frame);
        if (area.isValid() && !area.isEmpty())
            size = size.boundedTo(area).expandedTo(sub->minimumSizeHint().boundedTo(area));
        sub->resize(size);
    }
    sub->show();
    if (area.isValid() && !area.isEmpty()) {
        QPoint at = sub->pos();
        at.setX(std::max(0, std::min(at.x(), area.width() - sub->width())));
        at.setY(std::max(0, std::min(at.y(), area.height() - sub->height())));
        sub->move(at);
    }
    m_mdi->setActiveSubWindow(sub);
    screen->setFocus();
}

void mdiTelvo::applyFirmRules() {
    if (m_inFirmRules)
        return;
    m_inFirmRules = true;
    guarded(QStringLiteral("mdiTelvo"), [this] {
        switch (app::applyFirmRules()) {
        case FirmRule::Nothing:
            break;
        case FirmRule::NoFirm:
            messages().show(
                QStringLiteral("You need to update the name of Board/University you are affiliated to..."),
                QString(), MessageService::Icon::Information, MessageService::Buttons::Ok);
            {
                // The firm master starts with a new firm, without a rights check: an
                // installation without a firm has nobody with rights to it yet.
                setup::frmUniversityMaster firms(this);
                firms.startFirstFirm();
                firms.exec();
            }
            break;
        case FirmRule::TookSingle:
            setPanelText(2, firmPanelText());
            break;
        case FirmRule::TookPlaceholder:
            setPanelText(2, firmPanelText());
            // Offered to a user who may open "FIRM MASTER".
            if (rights::allowed(QStringLiteral("FIRM MASTER"), rights::Open))
                openRegistered(QStringLiteral("frmUniversityMaster"));
            break;
        case FirmRule::MustChoose: {
            frmUniversity dlg(this);
            connect(&dlg, &frmUniversity::firmChosen, this, [this] { setPanelText(2, firmPanelText()); });
            dlg.exec();
            break;
        }
        }
    });
    m_inFirmRules = false;
}

bool mdiTelvo::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !m_firmRulesPending && !m_inFirmRules) {
        // After the activation has been handled, so that a dialog opened by the rules
        // does not start inside the activation itself.
        m_firmRulesPending = true;
        QTimer::singleShot(0, this, [this] {
            m_firmRulesPending = false;
            if (isActiveWindow())
                applyFirmRules();
        });
    }
    return QMainWindow::event(e);
}

void mdiTelvo::closeEvent(QCloseEvent* e) {
    m_mdi->closeAllSubWindows();
    const auto answer =
        messages().show(QStringLiteral("Do You want to end this Session..."), QStringLiteral("Close Window"),
                        MessageService::Icon::None, MessageService::Buttons::YesNo);
    if (answer == MessageService::Answer::Yes) {
        e->accept();
        endProgram(0);
    }
    e->ignore();
}

} // namespace telvo::app
