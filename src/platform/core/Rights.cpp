/*
 * Keeps one process-wide check in a function-local static; either install replaces it, and both
 * forms of allowed end in the three-argument one.
 */
#include "platform/core/Rights.h"

namespace telvo::rights {

namespace {
Check& installed() {
    static Check check;
    return check;
}
} // namespace

void install(Check check) {
    installed() = std::move(check);
}

void install(PlainCheck check) {
    // Wrapped in the lambda below, an empty function would count as installed and throw
    // std::bad_function_call when asked.
    if (!check) {
        uninstall();
        return;
    }
    installed() = [check = std::move(check)](const QString& module, int action, const Subject&) {
        return check(module, action);
    };
}

void uninstall() {
    installed() = nullptr;
}

bool allowed(const QString& module, int action) {
    return allowed(module, action, module);
}

bool allowed(const QString& module, int action, const Subject& subject) {
    return installed() ? installed()(module, action, subject) : false;
}

} // namespace telvo::rights
