#pragma once
#include <QDialog>

class QLineEdit;

namespace telvo::security {

// "Change your Password...": the logged-in user replaces the password of
// their own account. No other user's password can be changed here.
class frmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePass(QWidget* parent = nullptr);

    bool onSave(); // true when the password was changed (the window then closes)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refuse(QLineEdit* box, const QString& text);
    bool confirmationMatches();

    QLineEdit* m_txtUserName;
    QLineEdit* m_txtPassword;
    QLineEdit* m_txtPasswordNew;
    QLineEdit* m_txtPasswordConfirm;
};

} // namespace telvo::security
