#include "platform/core/MessageService.h"

#include <QRegularExpression>
#include <cstdio>

namespace telvo {

namespace {
// Without a window system (command-line tools, before the widget service is
// installed) messages go to standard error and questions take their default.
class ConsoleMessages : public MessageService {
public:
protected:
    Answer present(const QString& text, const QString& title, Icon, Buttons buttons) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    bool ask(const QString&, const QString&, QString&, bool) override { return false; }
};

std::unique_ptr<MessageService>& slot() {
    static std::unique_ptr<MessageService> s = std::make_unique<ConsoleMessages>();
    return s;
}

ShownCheck& shownCheck() {
    static ShownCheck check;
    return check;
}
} // namespace

namespace {
quint64& shownCount() {
    static quint64 n = 0;
    return n;
}
} // namespace

quint64 messagesShown() {
    return shownCount();
}

MessageService::Answer MessageService::show(const QString& text, const QString& title, Icon icon,
                                            Buttons buttons) {
    if (shownCheck())
        shownCheck()(text, title);
    ++shownCount();
    return present(text, title, icon, buttons);
}

bool MessageService::askText(const QString& prompt, const QString& title, QString& value, bool secret) {
    if (shownCheck())
        shownCheck()(prompt, title);
    return ask(prompt, title, value, secret);
}

void setShownCheck(ShownCheck check) {
    shownCheck() = std::move(check);
}

QString engineWordIn(const QString& text) {
    // A broken rule, and a value of the wrong kind, as PostgreSQL and SQLite refuse them.
    static const char* const words[] = {"constraint",           "FOREIGN KEY",      "UNIQUE",
                                        "duplicate key",        "violates",         "out of range",
                                        "invalid input syntax", "datatype mismatch"};
    for (const char* w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return QLatin1String(w);
    // The client library's and the engines' words for a connection gone or
    // an object missing, as they write them (lower case): the program's own
    // "SQL Server Does Not Exist or Not Connected" is not theirs.
    static const char* const driverWords[] = {"no connection to the server", "server closed the connection",
                                              "terminating connection", "no such table"};
    for (const char* w : driverWords)
        if (text.contains(QLatin1String(w)))
            return QLatin1String(w);
    // PostgreSQL's `relation "telvo_keys" does not exist`, `function f(integer)
    // does not exist`: the missing object quoted or with its arguments.
    static const QRegularExpression missing(QStringLiteral("[\")] does not exist"));
    if (missing.match(text).hasMatch())
        return QStringLiteral("does not exist");
    return {};
}

MessageService& messages() {
    return *slot();
}

std::unique_ptr<MessageService> installMessageService(std::unique_ptr<MessageService> svc) {
    auto prev = std::move(slot());
    slot() = std::move(svc);
    return prev;
}

MessageService::Answer ScriptedMessages::present(const QString& text, const QString& title, Icon icon,
                                                 Buttons buttons) {
    shown.push_back({text, title, icon, buttons});
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

bool ScriptedMessages::ask(const QString& prompt, const QString& title, QString& value, bool) {
    shown.push_back({prompt, title, Icon::Question, Buttons::OkCancel});
    if (textAnswers.isEmpty())
        return false;
    value = textAnswers.takeFirst();
    return true;
}

bool ScriptedMessages::sawText(const QString& text) const {
    for (const auto& s : shown)
        if (s.text == text)
            return true;
    return false;
}

ScriptedMessagesGuard::ScriptedMessagesGuard() {
    auto svc = std::make_unique<ScriptedMessages>();
    m_svc = svc.get();
    m_prev = installMessageService(std::move(svc));
}

ScriptedMessagesGuard::~ScriptedMessagesGuard() {
    installMessageService(std::move(m_prev));
}

} // namespace telvo
