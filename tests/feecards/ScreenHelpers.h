#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

namespace telvo::test {

// Picks the entry of that text; fails the test when the list has none.
inline void pick(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    QVERIFY(c->currentIndex() >= 0);
}

// Ticks every entry of that text.
inline void tick(QListWidget* l, const QString& text) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == text)
            l->item(i)->setCheckState(Qt::Checked);
}

// Picks class V, as a user does (which fills its sections), then section A.
template <class Screen> void chooseSectionA(Screen& s) {
    auto* course = s.template findChild<QComboBox*>(QStringLiteral("cboCourse"));
    pick(course, QStringLiteral("CLASS V"));
    emit course->activated(course->currentIndex());
    pick(s.template findChild<QComboBox*>(QStringLiteral("cboSemester")), QStringLiteral("A"));
}

} // namespace telvo::test
