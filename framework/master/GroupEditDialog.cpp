/*
 * Asks for a name and a parent group. The caller supplies the texts, fills the parents and the
 * name, runs the dialog and then reads name() and parentId(). The widgets hold the entered values;
 * only the message for a blank name is kept separately. OK checks the name before accepting, while
 * Cancel closes without a check.
 */
#include "framework/master/GroupEditDialog.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GroupEditDialog::GroupEditDialog(const QString &caption, const QString &parentLabel, const QString &nameLabel,
                                 const QString &emptyName, QWidget *parent)
    : TfrmBase(parent), m_emptyName(emptyName)
{
    worksForItsOpener();
    setWindowTitle(caption);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("Label2"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_parents = new QComboBox(this);
    m_parents->setObjectName(QStringLiteral("cxComboBox1"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("cxTextEdit1"));
    auto *form = new QFormLayout;
    form->addRow(parentLabel, m_parents);
    form->addRow(nameLabel, m_name);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { okClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 160);
}

void GroupEditDialog::setHeading(const QString &text)
{
    m_heading->setText(text);
}

// Replaces the entries and keeps each id as item data, where parentId() finds it. With ids 3 and
// 7, selecting 7 gives index 1; selecting 9 finds nothing and falls back to index 0.
void GroupEditDialog::setParents(const QList<std::pair<int, QString>> &parents, int selected)
{
    m_parents->clear();
    for (const auto &[id, text] : parents)
        m_parents->addItem(text, id);
    const int at = m_parents->findData(selected);
    m_parents->setCurrentIndex(at < 0 ? 0 : at);
}

void GroupEditDialog::setName(const QString &name)
{
    m_name->setText(name);
}

// Trimmed, so a name of spaces counts as empty in okClick() and callers get no surrounding blanks.
QString GroupEditDialog::name() const
{
    return m_name->text().trimmed();
}

// Gives 0 when the combo has no current entry, as with an empty parent list.
int GroupEditDialog::parentId() const
{
    return m_parents->currentData().toInt();
}

void GroupEditDialog::okClick()
{
    if (name().isEmpty()) {
        MessageBox::error(this, m_emptyName);
        // Returns without accepting, so the dialog stays open for another try.
        return;
    }
    accept();
}
