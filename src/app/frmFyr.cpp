/*
 * Lets the user pick a financial year within 120 seconds. The constructor fills the list from
 * begunYears and starts a one-second timer; go hands the choice to chooseYear and accepts the
 * dialog, while tick counts down and ends the program at zero. The window stays open, with the
 * countdown running, as long as chooseYear refuses.
 */
#include "app/frmFyr.h"

#include "app/Login.h"
#include "platform/core/ErrorHandler.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace telvo::app {

// A label normally lets its parent's background show through, so without auto-fill the Window
// colour would not be seen. The palette is a copy and takes effect only when set back.
void paintCountdown(QLabel* label, const QColor& colour) {
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

frmFyr::frmFyr(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmFyr"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* lay = new QGridLayout(frame);
    auto* plug = new QLabel(QStringLiteral("* Year Plug In *"), frame);
    QFont big = plug->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    plug->setFont(big);
    plug->setAlignment(Qt::AlignCenter);
    m_years = new QComboBox(frame);
    m_years->setObjectName(QStringLiteral("cboUser"));
    m_years->setMinimumWidth(200);
    m_time = new QLabel(QStringLiteral("120"), frame);
    m_time->setObjectName(QStringLiteral("lblTime"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(40);
    m_go = new QPushButton(QStringLiteral("&Go"), frame);
    m_go->setObjectName(QStringLiteral("cmdGo"));
    // Keeps Enter elsewhere in the dialog from pressing Go by default.
    m_go->setAutoDefault(false);
    lay->addWidget(plug, 0, 0, 1, 4);
    lay->addWidget(new QLabel(QStringLiteral("Select Financial Year"), frame), 1, 0, 1, 4);
    lay->addWidget(m_years, 2, 0, 1, 3);
    lay->addWidget(m_go, 2, 3);
    lay->addWidget(new QLabel(QStringLiteral("Time left :"), frame), 3, 0);
    lay->addWidget(m_time, 3, 1);
    lay->addWidget(new QLabel(QStringLiteral("  Seconds"), frame), 3, 2);
    ui::installEntryBehaviour(this);

    paintCountdown(m_time, QColor(155, 255, 55));
    // The years that have begun, the latest first; with none begun the list stays empty.
    for (const FinancialYear& y : begunYears())
        m_years->addItem(y.name, y.id);
    if (m_years->count() > 0)
        m_years->setCurrentIndex(0);

    connect(m_go, &QPushButton::clicked, this, [this] { go(); });
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
    adjustSize();
    if (QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

bool frmFyr::go() {
    // With no entry selected, as in an empty list, the id is 0; chooseYear gets that together with
    // the shown text and decides.
    const int id = m_years->currentIndex() >= 0 ? m_years->currentData().toInt() : 0;
    if (!chooseYear(id, ui::comboText(m_years))) {
        m_years->setFocus();
        return false;
    }
    // Stopped before the window closes, since a tick still running on a hidden window would end
    // the program after a good choice.
    m_timer.stop();
    accept();
    return true;
}

void frmFyr::tick() {
    if (QClipboard* c = QGuiApplication::clipboard())
        c->clear();
    // Starting from 120, the first tick shows 119 and the 120th reaches 0. The test is <= 0, so a
    // count already below zero would end the program too.
    --m_countdown;
    m_time->setText(QString::number(m_countdown));
    if (m_countdown <= 0) {
        m_timer.stop();
        close();
        endProgram(0);
    }
    // m_blink starts false, so the colour goes from the opening green to yellow on the first tick
    // and then changes every second.
    paintCountdown(m_time, m_blink ? QColor(155, 255, 55) : QColor(221, 215, 15));
    m_blink = !m_blink;
}

} // namespace telvo::app
