/*
 * Edits two sources for a list of choices on two tabs: an SQL statement and hand-written lines.
 * The constructor fills both editors, and sqlText and textList read them back at any time,
 * whichever tab is in front. The dialog stores nothing itself, so a caller has to check the result
 * of exec before taking the texts.
 */
#include "design/designer/TFdm_SetProPerty.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFdm_SetProPerty::TFdm_SetProPerty(const QString &sqlText, const QStringList &textList, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Fdm_SetProPerty"));
    setWindowTitle(QStringLiteral("设置选项"));
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *sqlPage = new QWidget;
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    m_sql = new QPlainTextEdit(sqlText, sqlPage);
    m_sql->setObjectName(QStringLiteral("Memo1"));
    sqlLayout->addWidget(m_sql);
    sqlLayout->addWidget(new QLabel(QStringLiteral("说明:SQL语句格式[SELECT Code,Name FROM ...]"), sqlPage));
    pages->addTab(sqlPage, QStringLiteral("数据库取值"));
    auto *textPage = new QWidget;
    auto *textLayout = new QVBoxLayout(textPage);
    // One list entry becomes one editor line, and textList splits at the same character. An entry
    // that itself contains a line break would come back as two.
    m_text = new QPlainTextEdit(textList.join(QLatin1Char('\n')), textPage);
    m_text->setObjectName(QStringLiteral("Memo2"));
    textLayout->addWidget(m_text);
    textLayout->addWidget(new QLabel(QStringLiteral("说明：输入格式  Code  |  Name"), textPage));
    pages->addTab(textPage, QStringLiteral("手工输入"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFdm_SetProPerty::sqlText() const
{
    return m_sql->toPlainText().trimmed();
}

QStringList TFdm_SetProPerty::textList() const
{
    QStringList lines;
    for (const QString &line : m_text->toPlainText().split(QLatin1Char('\n'))) {
        // Trimming serves only the test for blankness; a kept line retains its leading and
        // trailing blanks.
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}
