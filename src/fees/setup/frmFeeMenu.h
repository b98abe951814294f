#pragma once
#include <QDialog>

namespace telvo::fees {

// The fee set-up menu: the one way to the fee heads, the two fee structures
// and the late-fee schedule. Each button asks the right to open its screen;
// granted, the menu closes and the screen opens (or comes forward when open).
class frmFeeMenu : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeMenu(QWidget* parent = nullptr);

    // A screen button pressed: true when the screen was opened.
    bool openScreen(const QString& windowName);

    // The window name and module of each screen button, in tab order.
    struct Entry {
        const char* button;
        const char* caption;
        const char* module;
        const char* window;
    };
    static const Entry kEntries[4];
};

// Creates a fee set-up screen by window name (nullptr for an unknown name).
QWidget* createSetupScreen(const QString& windowName);

} // namespace telvo::fees
