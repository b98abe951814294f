#include "platform/ui/ScreenFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPalette>
#include <algorithm>

namespace telvo::ui {

namespace {

// Fits each list box as it is polished, before it is first shown.
class ComboFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Polish)
            if (auto* c = qobject_cast<QComboBox*>(obj))
                fitCombo(c);
        return QObject::eventFilter(obj, e);
    }
};

} // namespace

void fitCombo(QComboBox* combo) {
    if (!combo || combo->property("telvoFitted").toBool())
        return;
    combo->setProperty("telvoFitted", true);
    const auto policy = combo->sizeAdjustPolicy();
    if (policy != QComboBox::AdjustToContents && policy != QComboBox::AdjustToContentsOnFirstShow)
        return; // the screen chose its own width rule
    int longest = combo->minimumContentsLength();
    for (int i = 0; i < combo->count(); ++i)
        longest = std::max(longest, int(combo->itemText(i).size()));
    combo->setMinimumContentsLength(std::clamp(longest, 4, kComboChars));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (combo->view())
        combo->view()->setTextElideMode(Qt::ElideRight);
}

void installScreenFit() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ComboFitter(qApp));
    // Disabled fields show their text in dark grey: readable, still plainly off.
    QPalette p = QApplication::palette();
    const QColor readable(80, 80, 80);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, readable);
    QApplication::setPalette(p);
}

} // namespace telvo::ui
