#include "modules/admin/ufrmEmpFind.h"

#include "framework/Session.h"
#include "modules/admin/DepartStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEmpFind::TfrmEmpFind(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmEmpFind"));
    setWindowTitle(QStringLiteral("用户信息查询"));
    m_depart = new QComboBox(this);
    m_depart->setObjectName(QStringLiteral("cxLookupComboBox1"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类别名称："), m_depart);
    const char *labels[] = {"用户代码：", "用户名称：", "电话：", "手机："};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("cxTextEdit%1").arg(i + 1));
        edit->setMaxLength(i == 0 ? 20 : i == 1 ? 10 : 30);
        edit->installEventFilter(this);
        form->addRow(QString::fromUtf8(labels[i]), edit);
        m_texts.append(edit);
    }
    m_left = new QCheckBox(QStringLiteral("是否离职"), this);
    m_left->setObjectName(QStringLiteral("cxCheckBox1"));
    form->addRow(QString(), m_left);
    m_depart->installEventFilter(this);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEmpFind::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    m_depart->addItem(QString(), QVariant());
    guard([this] {
        for (const DepartStore::Department &d : DepartStore(Session::database()).inTreeOrder())
            m_depart->addItem(d.name, d.id);
    });
}

bool TfrmEmpFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

QString TfrmEmpFind::conditions(QVariantMap *params) const
{
    QString sql;
    if (m_depart->currentData().isValid()) {
        sql += QStringLiteral(" and e.depart_id = :f_depart");
        params->insert(QStringLiteral("f_depart"), m_depart->currentData());
    }
    const struct
    {
        const char *condition;
        const char *param;
    } texts[] = {{" and e.emp_code = :f_code", "f_code"},
                 {" and e.emp_name like :f_name", "f_name"},
                 {" and e.tel = :f_tel", "f_tel"},
                 {" and e.phone = :f_phone", "f_phone"}};
    for (int i = 0; i < 4; ++i) {
        const QString value = m_texts.at(i)->text();
        if (value.isEmpty())
            continue;
        sql += QString::fromLatin1(texts[i].condition);
        params->insert(QString::fromLatin1(texts[i].param),
                       i == 1 ? QLatin1Char('%') + value + QLatin1Char('%') : value);
    }
    sql += QStringLiteral(" and e.state = :f_state");
    params->insert(QStringLiteral("f_state"), m_left->isChecked() ? 1 : 0);
    return sql;
}
