#pragma once

#include "dialogs/zufind_global.h"

#include <QString>

class FindFormBuilder;
class QLineEdit;
class TfrmFindBase;

// A code editor of a search dialog with a button (objectName: the editor's name + "Button") that
// picks one commodity, main goods item or supplier and writes its code into the editor.
class ZUFIND_EXPORT CodePickEditor
{
public:
    enum class Source { Commodity, Goods, Supplier };

    static QLineEdit *add(FindFormBuilder &form, TfrmFindBase *dialog, const QString &name,
                          const QString &label, Source source);
    // Gives an editor already on the form its button.
    static void attach(QLineEdit *edit, TfrmFindBase *dialog, Source source);
};
