#pragma once
#include <QString>
#include <optional>

namespace telvo {

// The number in a document's number box, read as a number: blanks around it
// and leading zeros aside ("01", " 1 " and "1" are all 1), so the number in
// a box is compared with a number, never its text with a text.
struct BoxNumber {
    enum class State {
        Empty,     // nothing but blanks: the series gives the number
        Number,    // digits alone: `number`
        NotNumber, // a sign, a point, a letter, a blank between digits, or more digits than a number holds
    };
    State state = State::Empty;
    qint64 number = 0;
    // The number, or nullopt for an empty box (and for a text that is none,
    // which the caller refuses first).
    std::optional<qint64> value() const {
        return state == State::Number ? std::optional<qint64>(number) : std::nullopt;
    }
};
// `mostDigits` digits at most, leading zeros aside (18 at most).
BoxNumber readBoxNumber(const QString& text, int mostDigits = 15);

// What the save of a new document does with a number in its box that another
// document of the series holds by the time the save holds the series' lock.
enum class TakenInBox {
    // A number the clerk typed is refused (said, nothing saved); the number
    // the screen showed (its proposal, or one a message said) gives way.
    RefusedUnlessShown,
    // Every number gives way to the series' next.
    GivesWay,
};

// The number a new document is stored under, and whether the number in its
// box gave way.
template <typename N> struct NumberGiven {
    N number{};
    // The number in the box was held by another document: the series' next
    // was given instead, which the screen says in words (numberTakenMessage).
    bool gaveWay = false;
};

// The one rule by which a new document takes its number from its box, inside
// the saving transaction under the series' lock: the number in the box while
// no other document of the series holds it (typed, or shown by the screen:
// what is said or shown is what is stored); the series' next for an empty
// box; a number held meanwhile gives way to the series' next, and says so,
// or is refused by `refuse` (which throws), as `rule` says. `shown`: the
// number in the box is the one the screen showed. `held(n)` asks the
// series, `next()` takes its next number.
template <typename N, typename Held, typename Next, typename Refuse>
NumberGiven<N> numberOfNewDocument(std::optional<N> inBox, bool shown, TakenInBox rule, Held held, Next next,
                                   Refuse refuse) {
    if (!inBox)
        return {N(next()), false};
    if (!held(*inBox))
        return {*inBox, false};
    if (rule == TakenInBox::RefusedUnlessShown && !shown) {
        refuse();
        return {*inBox, false}; // not reached: refuse throws
    }
    return {N(next()), true};
}

} // namespace telvo
