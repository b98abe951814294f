#pragma once
#include <QColor>
#include <QObject>
#include <QWidget>

class QGroupBox;
class QPushButton;

namespace telvo::setup {

// Small pieces the set-up screens share.

// The frames' colours: entry, list and picture frames, and the toolbar frame.
inline const QColor kFrameColour{192, 192, 255};
inline const QColor kToolbarColour{128, 128, 255};

// A frame (group box) with a name, caption and background colour.
QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption, const QColor& colour);
// A push button with a name and caption that Enter does not press as the
// dialog's default button.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption);

// Enter (or Return) in a single-line field or a list moves the focus to the
// next field as Tab would; multi-line boxes keep Enter for a new line.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;
    // Installs the behaviour on every line edit and combo box below `form`.
    static void install(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A field that turns pink RGB(255,195,230) with the focus and white without it
// (and has no other key handling).
class PinkOnFocus : public QObject {
public:
    using QObject::QObject;
    static void install(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The busy pointer for the life of the guard.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace telvo::setup
