#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace telvo::hr {

// The attendance codes: a new code is typed with its working hours, overtime
// permission and description and saved; Load picks an existing code to
// change its hours and overtime permission. No toolbar, no rights of its own.
class frmMusterSettings : public QWidget {
    Q_OBJECT
public:
    explicit frmMusterSettings(QWidget* parent = nullptr);

    // Load: the pick list of the codes, then loadCode with the chosen one.
    void load();
    // Shows the code's settings and puts the screen in loaded mode.
    void loadCode(const QString& code);
    // Save: adds the entry in new mode, changes the loaded code in loaded
    // mode; "Record Updated" on success, the reason in a message otherwise.
    bool save();
    void clear();
    bool isLoaded() const { return !m_loadedCode.isEmpty(); }

private:
    QLineEdit* m_code;
    QLineEdit* m_hours;
    QCheckBox* m_ot;
    QLineEdit* m_otText;
    QLineEdit* m_desc;
    QString m_loadedCode; // the code Load picked; empty in new mode
};

} // namespace telvo::hr
