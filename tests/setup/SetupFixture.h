#pragma once
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/ui/MasterScreen.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <utility>

namespace telvo::test {

// A database with the whole schema, scripted messages, a rights check that
// grants everything but the refusals listed, and a program end that throws.
struct SetupFixture {
    TestDb db;
    ScriptedMessagesGuard msgs;
    QSet<QPair<QString, int>> refused; // (module, action) pairs refused
    QList<QPair<QString, int>> asked;  // every right asked, in order

    SetupFixture() {
        session().institutionKind = QStringLiteral("SCHOOL");
        session().firmScopeMode = 1;
        session().currentFirmId = 1;
        rights::install([this](const QString& module, int action) {
            asked.append({module, action});
            return !refused.contains({module, action});
        });
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    ~SetupFixture() {
        rights::uninstall();
        setEndProgramHandler({});
    }
    // The error log's text.
    static QString errorLog() {
        QFile f(dataFile(QStringLiteral("catcherr.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

} // namespace telvo::test
