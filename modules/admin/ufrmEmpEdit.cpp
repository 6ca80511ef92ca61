/*
 * Edits the current row of a data set that the caller has already put into an append or edit
 * state. showRow copies the row into the editors and writeRow copies them back, but only inside
 * save, so the row stays untouched while the user types. save checks the staff rules, stores the
 * row and any one-time password together, and with the continue box ticked appends the next row
 * itself. Undoing a row that was not saved is left to the caller.
 */
#include "modules/admin/ufrmEmpEdit.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "common/PasswordHasher.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/admin/DepartStore.h"
#include "modules/admin/StaffRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString oneTimePasswordSql =
    QStringLiteral("update zu_employe set passwd = :passwd where emp_code = :emp_code");
// Used both to write report_date and to read it back; a value in another format would not parse in
// showRow.
const QString timestampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}
} // namespace

TfrmEmpEdit::TfrmEmpEdit(SqlDataSet *users, bool adding, QWidget *parent)
    : TfrmBase(parent)
    , m_users(users)
    , m_adding(adding)
{
    setObjectName(QStringLiteral("frmEmpEdit"));
    setWindowTitle(QStringLiteral("用户信息"));

    m_depart = new QComboBox(this);
    m_depart->setObjectName(QStringLiteral("cbDepart"));
    m_code = lineEdit(this, QStringLiteral("edCode"), 20);
    // The code is never typed: save assigns it to a new user, so the field of a row being added
    // stays blank until then.
    m_code->setReadOnly(true);
    // Documents record the user name in columns of ten characters.
    m_name = lineEdit(this, QStringLiteral("edName"), 10);
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("cbSex"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_tel = lineEdit(this, QStringLiteral("edTel"), 30);
    m_phone = lineEdit(this, QStringLiteral("edPhone"), 30);
    m_joined = new QDateTimeEdit(this);
    m_joined->setObjectName(QStringLiteral("edReportDate"));
    m_joined->setDisplayFormat(timestampFormat);
    m_joined->setCalendarPopup(true);
    m_left = new QCheckBox(QStringLiteral("是否离职"), this);
    m_left->setObjectName(QStringLiteral("chkState"));
    m_clearPassword = new QCheckBox(QStringLiteral("清空密码"), this);
    m_clearPassword->setObjectName(QStringLiteral("chkClearPasswd"));
    m_clearPassword->setToolTip(
        QStringLiteral("保存时给用户一个一次性密码(只显示一次)，用户首次登录时须改为自己的密码"));
    m_continue = new QCheckBox(QStringLiteral("保存后继续添加下一条记录"), this);
    m_continue->setObjectName(QStringLiteral("chkContinue"));
    // Continuing makes sense only while adding; when editing, there is no next row to append.
    m_continue->setEnabled(adding);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("部门名称*："), m_depart);
    form->addRow(QStringLiteral("用户代码*："), m_code);
    form->addRow(QStringLiteral("用户名称*："), m_name);
    form->addRow(QStringLiteral("性别*："), m_sex);
    form->addRow(QStringLiteral("电话："), m_tel);
    form->addRow(QStringLiteral("手机："), m_phone);
    form->addRow(QStringLiteral("入职时间："), m_joined);
    form->addRow(QString(), m_left);
    form->addRow(QString(), m_clearPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_continue);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The list must be filled before showRow is called, because showRow looks the row's department
    // up in it.
    guard([this] {
        for (const DepartStore::Department &d : DepartStore(Session::database()).inTreeOrder())
            m_depart->addItem(d.name, d.id);
    });
    // With the continue box ticked the dialog stays open after a successful save, since save has
    // already appended a fresh row. Cancelling then rejects only that row, not the users saved
    // before it.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save() && !(m_adding && m_continue->isChecked()))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showRow();
}

// A department or sex that is not in its list gives index -1, which leaves the box blank instead
// of showing a wrong entry. A new user added from the tree's root, for instance, arrives with
// depart_id 0 and shows no department unless one has that id.
void TfrmEmpEdit::showRow()
{
    const auto value = [this](const char *field) { return m_users->value(QString::fromLatin1(field)); };
    m_depart->setCurrentIndex(m_depart->findData(value("depart_id").toInt()));
    m_code->setText(value("emp_code").toString());
    m_name->setText(value("emp_name").toString());
    m_sex->setCurrentIndex(m_sex->findText(value("sex").toString()));
    m_tel->setText(value("tel").toString());
    m_phone->setText(value("phone").toString());
    const QDateTime joined = QDateTime::fromString(value("report_date").toString(), timestampFormat);
    // The date editor cannot be blank, so a missing or unreadable date appears as the current
    // time, and saving stores that time.
    m_joined->setDateTime(joined.isValid() ? joined : QDateTime::currentDateTime());
    m_left->setChecked(value("state").toInt() != 0);
    // Unticked for each row shown, so that a password reset is not carried over to another user.
    m_clearPassword->setChecked(false);
}

// Copies the editors into the data set's row, with 0 as the department when none is chosen.
// depart_name occurs in none of the update statements; it is set so that the grid shows the new
// department without another query. The user code is left out, since save alone assigns it.
void TfrmEmpEdit::writeRow()
{
    const auto set = [this](const char *field, const QVariant &v) {
        m_users->setValue(QString::fromLatin1(field), v);
    };
    set("depart_id", m_depart->currentIndex() >= 0 ? m_depart->currentData() : QVariant(0));
    set("depart_name", m_depart->currentText());
    set("emp_name", m_name->text());
    set("sex", m_sex->currentText());
    set("tel", m_tel->text());
    set("phone", m_phone->text());
    set("report_date", m_joined->dateTime().toString(timestampFormat));
    set("state", m_left->isChecked() ? 1 : 0);
}

// Returns true once the row is committed. The refusals are worked out before anything is written,
// so a refused save leaves the row and the editors as they are.
bool TfrmEmpEdit::save()
{
    const QString code = m_users->value(QStringLiteral("emp_code")).toString();
    const QString self = getempcode();
    // The leaving rule applies only to existing users whose leaver box is ticked; a new user has
    // no code yet to check.
    const QString refusal = m_adding              ? QString()
                            : m_left->isChecked() ? StaffRules::refuseLeave(code, self)
                                                  : QString();
    // Ticking the box while adding changes nothing, because a new user gets a one-time password
    // anyway.
    const QString passwordRefusal =
        !m_adding && m_clearPassword->isChecked() ? StaffRules::refuseClearPassword(code, self) : QString();
    if (!refusal.isEmpty() || !passwordRefusal.isEmpty()) {
        MessageBox::error(this, refusal.isEmpty() ? passwordRefusal : refusal);
        return false;
    }
    // Remembered so that the next user added in a row starts in the same department.
    const int department = m_depart->currentData().toInt();
    // A new account, and one whose password is reset, can be entered only with a one-time password
    // that the user must replace at the first login; an account without a password would belong
    // to whoever logs in first.
    const QString oneTimePassword =
        m_adding || m_clearPassword->isChecked() ? PasswordHasher::newOneTimePassword() : QString();
    // The order matters: the row is written and sent, the password follows, the database commits,
    // and only then does the data set settle its changes. A failure at any earlier step leaves
    // those changes pending, so the user can correct the values and save again.
    const bool saved = guard([&] {
        const QSqlDatabase db = Session::database();
        DbTransaction transaction(db);
        writeRow();
        // The code is drawn inside the transaction and on each attempt, so saving again after a
        // failure asks the counter anew.
        if (m_adding)
            m_users->setValue(QStringLiteral("emp_code"),
                              StaffRules::userCode(myTableID(QStringLiteral("zu_employe"))));
        m_users->applyUpdates();
        // Has to follow applyUpdates: for a new user the row does not exist before it, and the
        // update would match nothing. The table receives the result of oneTimeRecord, not the
        // password that is shown.
        if (!oneTimePassword.isEmpty())
            Sql::exec(db, oneTimePasswordSql,
                      {{QStringLiteral("passwd"), PasswordHasher::oneTimeRecord(oneTimePassword)},
                       {QStringLiteral("emp_code"), m_users->value(QStringLiteral("emp_code"))}});
        transaction.commit();
        m_users->commitUpdates();
    });
    // Shown only after the commit, so nobody is given a password that was not stored. It must also
    // come before the append below, which makes another row current and would change the code and
    // name read here.
    if (saved && !oneTimePassword.isEmpty()) {
        MessageBox::information(
            this, QStringLiteral("用户【%1 %2】的一次性密码：%3\n\n请把它交给本人；首次登录后须改为自己的密码。"
                                 "此密码不会再次显示。")
                      .arg(m_users->value(QStringLiteral("emp_code")).toString(),
                           m_users->value(QStringLiteral("emp_name")).toString(), oneTimePassword));
    }
    if (saved && m_adding && m_continue->isChecked()) {
        // Sets the same defaults as TfrmEmp::addUser; a default added in one place is needed in
        // the other too.
        m_users->append();
        m_users->setValue(QStringLiteral("state"), 0);
        m_users->setValue(QStringLiteral("report_date"),
                          QDateTime::currentDateTime().toString(timestampFormat));
        m_users->setValue(QStringLiteral("depart_id"), department);
        showRow();
    }
    return saved;
}
