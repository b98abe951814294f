#pragma once
#include "fixtures/TestDb.h"
#include "masters/Screens.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <memory>

namespace telvo::test {

// A fresh database with two firms and one class of firm 1, the school edition
// with firm 1 current, scripted messages, and a scripted rights check that
// records what is asked and refuses the actions listed in `refused`.
struct MastersFixture {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedMessagesGuard> msgs;
    QList<QPair<QString, int>> asked;
    QSet<int> refused;

    void start() {
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessagesGuard>();
        session().institutionKind = QStringLiteral("SCHOOL");
        session().firmScopeMode = 1;
        session().currentFirmId = 1;
        asked.clear();
        refused.clear();
        rights::install([this](const QString& module, int action) {
            asked << qMakePair(module, action);
            return !refused.contains(action);
        });
        run("DELETE FROM UNIVERSITY_MASTER");
        run("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME) "
            "VALUES (1, 'AAA', 'BOARD ONE')");
        run("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME) "
            "VALUES (2, 'BBB', 'BOARD TWO')");
        run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID, "
            "COURSE_CATEGORY_ID, "
            "COURSE_FEE1, COURSE_DISC_PER1) VALUES (1, 'FIRST', 'I', 1, 1, 0, 0)");
    }
    void stop() {
        rights::uninstall();
        msgs.reset();
        db.reset();
    }

    static void run(const char* sql, const QVariantMap& binds = {}) {
        db::SqlQuery::run(QString::fromUtf8(sql), binds);
    }
    static QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
        return db::SqlQuery::scalar(sql, binds);
    }

    // A master screen, shown so that its fields can take the focus.
    static std::unique_ptr<ui::MasterScreen> open(const QString& windowName) {
        std::unique_ptr<ui::MasterScreen> s(masters::createMaster(windowName));
        if (s)
            s->show();
        return s;
    }

    ScriptedMessages& shown() { return **msgs; }
    // The messages shown so far, as "text|title" (for failure output).
    QString shownText() {
        QStringList out;
        for (const auto& m : shown().shown)
            out << m.text + QLatin1Char('|') + m.title;
        return out.join(QStringLiteral(" ; "));
    }
};

// Fills the fields of an entry with a name and the first entry of every list.
inline void fillEntry(ui::MasterScreen& s, const QString& name) {
    for (const ui::MasterField& f : s.definition().fields) {
        if (f.kind == ui::MasterField::Kind::Text) {
            if (f.rule == ui::Rule::NotEmpty)
                s.textField(f.name)->setText(name);
        } else if (QComboBox* c = s.comboField(f.name); c->count() > 0) {
            c->setCurrentIndex(0);
        }
    }
}

inline void setCombo(ui::MasterScreen& s, const QString& field, const QString& text) {
    QComboBox* c = s.comboField(field);
    c->setCurrentIndex(c->findText(text));
}

} // namespace telvo::test
