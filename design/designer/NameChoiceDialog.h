#pragma once

#include "design/designer/zudesign_global.h"

#include <QDialog>

class QListWidget;

// A list of names to take one from: "确认" or a double click takes the selected name.
class ZUDESIGN_EXPORT NameChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    NameChoiceDialog(const QString &objectName, const QString &title, const QStringList &names,
                     QWidget *parent = nullptr);
    // The chosen name; empty when none is selected.
    QString chosen() const;

private:
    QListWidget *m_list = nullptr;
};
