#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace telvo::rights {

// The program's rights check, as every screen asks it: may the logged-in user
// perform an action in a module? The check itself (the users' rights per
// module and action) belongs to the security area, which installs it once; the
// screens and the shared screen patterns ask it through this interface alone.

// The actions a right is given for; the codes the screens pass.
enum Action { Add = 1, Edit = 2, Search = 3, Delete = 4, Open = 5, Print = 6 };

// What the log entry of a refused question names as the work in hand: usually
// the module asked, or a text of the caller's own (a record's description, a
// menu entry's caption). A question that names nothing new (kAsLastNamed) is
// logged under whatever the last question that named something named.
using Subject = std::optional<QString>;
inline constexpr std::nullopt_t kAsLastNamed = std::nullopt;

// A refusal is shown and logged by the check itself; the caller only stops.
using Check = std::function<bool(const QString& module, int action, const Subject& subject)>;
// A check that has no use for the subject (a scripted one).
using PlainCheck = std::function<bool(const QString& module, int action)>;

// Installs the check every question goes to; without one every right is refused.
void install(Check check);
void install(PlainCheck check);
void uninstall();

// Asks for the right, naming the module itself as the work in hand.
bool allowed(const QString& module, int action);
// Asks for the right, naming `subject` as the work in hand.
bool allowed(const QString& module, int action, const Subject& subject);

} // namespace telvo::rights
