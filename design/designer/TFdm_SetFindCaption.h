/*
 * Declares a dialog that is given a report name, lets the user edit it and returns the text
 * without outer blanks.
 */
#pragma once

#include "design/designer/zudesign_global.h"

#include <QDialog>

class QLineEdit;

// "报表标题编辑": the name of a report.
class ZUDESIGN_EXPORT TFdm_SetFindCaption : public QDialog
{
    Q_OBJECT
public:
    explicit TFdm_SetFindCaption(const QString &name, QWidget *parent = nullptr);
    QString name() const;
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit = nullptr;
};
