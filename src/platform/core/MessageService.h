#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace telvo {

// Every message box of the program goes through this one service, so tests can
// replace it with a scripted one that records what was shown and answers as told.
class MessageService {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~MessageService() = default;
    // Shows a message (after the installed check has seen it) and returns the answer.
    Answer show(const QString& text, const QString& title, Icon icon = Icon::Information,
                Buttons buttons = Buttons::Ok);
    // Asks for one line of text; returns false when cancelled. `secret` masks the typing.
    bool askText(const QString& prompt, const QString& title, QString& value, bool secret = false);

protected:
    // What each service does to show a message or ask for a line.
    virtual Answer present(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    virtual bool ask(const QString& prompt, const QString& title, QString& value, bool secret) = 0;
};

// Sees every text and title any service shows or asks with, whichever service
// is installed (the test programs install one that fails a test on engine text).
using ShownCheck = std::function<void(const QString& text, const QString& title)>;
void setShownCheck(ShownCheck check);

// The words of a database engine's own failure texts ("constraint", "FOREIGN
// KEY", "duplicate key"...) and of the client library's for a lost connection
// ("server closed the connection", "no such table"...), which no message a
// user reads may carry; the first one found in `text`, or empty.
QString engineWordIn(const QString& text);

// How many messages have been shown so far, by whichever service: a check
// about to tell what the clerk's own action has already told can see it.
quint64 messagesShown();

// The service in use; the widget program installs the dialog-box one at start-up.
MessageService& messages();
// Installs a service; returns the previous one (tests restore it).
std::unique_ptr<MessageService> installMessageService(std::unique_ptr<MessageService> svc);

// A scripted service for tests: records every message, answers from a queue
// (default answer when the queue is empty: Ok for Ok boxes, Yes for the others).
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        QString text, title;
        Icon icon;
        Buttons buttons;
    };
    std::vector<Shown> shown;
    std::vector<Answer> answers;
    QStringList textAnswers; // answers of askText, in order; empty = cancelled

    bool sawText(const QString& text) const;
    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }

protected:
    Answer present(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool ask(const QString& prompt, const QString& title, QString& value, bool secret) override;
};

// Installs a ScriptedMessages for the life of the guard and restores the previous service.
class ScriptedMessagesGuard {
public:
    ScriptedMessagesGuard();
    ~ScriptedMessagesGuard();
    ScriptedMessages& operator*() { return *m_svc; }
    ScriptedMessages* operator->() { return m_svc; }

private:
    ScriptedMessages* m_svc;
    std::unique_ptr<MessageService> m_prev;
};

} // namespace telvo
