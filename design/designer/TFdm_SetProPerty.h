#pragma once

#include "design/designer/zudesign_global.h"

#include <QDialog>

class QPlainTextEdit;

// "设置选项": the statement and the hand-written lines that fill a keyed control's list.
class ZUDESIGN_EXPORT TFdm_SetProPerty : public QDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetProPerty(const QString &sqlText, const QStringList &textList, QWidget *parent = nullptr);
    QString sqlText() const;
    // The lines of the hand-written list, blank lines left out.
    QStringList textList() const;

private:
    QPlainTextEdit *m_sql = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
