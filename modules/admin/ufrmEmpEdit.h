#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class SqlDataSet;

// "用户信息": one user of the list's current row. Adding (the continue box enabled) takes the
// code from the counter; each save is one transaction, and a failed one keeps the row, the values
// and the dialog. No password record passes through the list: a new user and "清空密码" get a
// one-time password by a statement of their own, shown once in a message box when the save
// succeeded; the user enters with it and must then choose a password.
class ZUPOWER_EXPORT TfrmEmpEdit : public TfrmBase
{
    Q_OBJECT

public:
    TfrmEmpEdit(SqlDataSet *users, bool adding, QWidget *parent = nullptr);

    // The work of "确定(&O)": true when the row was stored (the dialog then closes with OK, or, with
    // the continue box ticked, shows a fresh row).
    bool save();
    // Shows the current row in the editors.
    void showRow();

private:
    void writeRow();

    SqlDataSet *m_users;
    bool m_adding;
    QComboBox *m_depart = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_sex = nullptr;
    QLineEdit *m_tel = nullptr;
    QLineEdit *m_phone = nullptr;
    QDateTimeEdit *m_joined = nullptr;
    QCheckBox *m_left = nullptr;
    QCheckBox *m_clearPassword = nullptr;
    QCheckBox *m_continue = nullptr;
};
