#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>
#include <QStringList>

class QWidget;

// The keys and texts of a keyed control (combo box, radio group, check-list): Key runs parallel
// to the shown items; SQLText (first column keys, second texts) and TextList ("key|text" lines)
// fill both.
class ZUDESIGNVCL_EXPORT WQKeyList
{
public:
    QStringList key;
    QString sqlText;
    QStringList textList;

    // Fills key and items as a run prepares the control: with SQLText, from its rows run on the
    // database of the composer "ParamSQL" of the control's window (nothing changes when there is
    // none); without, both are emptied; then every TextList line is appended. Throws AppError when
    // the statement fails.
    void fill(const QWidget *control, QStringList &items);
    // The key of item i, empty when i lies beyond the key list.
    QString keyAt(int i) const { return i >= 0 && i < key.size() ? key.at(i) : QString(); }
};
