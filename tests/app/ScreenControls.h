#pragma once
// What the tests that walk every registered screen ask of its controls: a
// box that holds a figure, a control's name, and its frames enabled for the
// while a test uses it.
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QValidator>
#include <QWidget>

namespace telvo::test {

// A box that reads a figure: a number box of the shared field behaviour, or
// a box whose validator takes digits and no letters.
inline bool isFigureBox(QLineEdit* e) {
    if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
        return false; // a date or spin box's own edit line
    if (e->property("numberBox").toBool())
        return true;
    const QValidator* v = e->validator();
    if (!v)
        return false;
    QString digit = QStringLiteral("5"), letter = QStringLiteral("x");
    int at = 1;
    return v->validate(digit, at) != QValidator::Invalid && v->validate(letter, at) == QValidator::Invalid;
}

// A control's name, or its owner's for an unnamed part (a combo box's edit line).
inline QString nameOf(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty() && w->parentWidget())
        n = w->parentWidget()->objectName();
    return n;
}

// The frames of a control enabled for the while a test uses it (a screen
// in view mode keeps its entry frame disabled).
class FramesEnabled {
public:
    explicit FramesEnabled(QWidget* e) {
        for (QWidget* w = e; w; w = w->parentWidget())
            if (!w->isEnabled() && !w->isWindow()) {
                w->setEnabled(true);
                m_enabled << w;
            }
    }
    ~FramesEnabled() {
        for (QWidget* w : std::as_const(m_enabled))
            if (w)
                w->setEnabled(false);
    }
    FramesEnabled(const FramesEnabled&) = delete;
    FramesEnabled& operator=(const FramesEnabled&) = delete;

private:
    QList<QPointer<QWidget>> m_enabled;
};

} // namespace telvo::test
