#include "frontoffice/LeaveChecks.h"

#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FocusWatch.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace telvo::frontoffice {

void addFieldCheck(QWidget* screen, QWidget* field, std::function<bool()> check, std::function<bool()> active,
                   QList<QWidget*> exempt) {
    ui::setFieldValidation(field, check);
    QPointer<QWidget> f(field);
    QList<QPointer<QWidget>> x;
    for (QWidget* w : exempt)
        x << QPointer<QWidget>(w);
    // The checks and `active` belong to the screen: they run only while it is whole.
    ui::watchFocus(screen, field, [f, x, check, active](QWidget* old, QWidget* now) {
        static bool checking = false;
        if (checking || !f || !now || !active())
            return;
        // The focus left this field (or a part of it, such as a list's edit box).
        if (!(old == f || f->isAncestorOf(old)) || now == f || f->isAncestorOf(now))
            return;
        if (now->window() != f->window())
            return;
        for (const QPointer<QWidget>& e : x)
            if (e == now)
                return;
        checking = true;
        const bool ok = check();
        checking = false;
        if (!ok)
            f->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace telvo::frontoffice
