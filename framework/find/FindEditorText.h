#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QVariant>

class QWidget;

// The one rule for the editors of a search dialog: which of them a search scheme keeps, and how
// each writes its value as text and reads it back.
//
// Kept: the named line editors, fixed-list and editable combo boxes, lookup combos, date editors
// and number editors. Check boxes are not kept (a scheme never changes them), and neither are the
// inner editors Qt builds into combos and spin boxes, nor editors whose object name cannot name
// an attribute of the scheme file.
//
// As text: a line editor its text as typed; a combo its chosen entry's text (empty when none); a
// lookup combo its key (never the name it shows); a date "yyyy-MM-dd" (empty when blank); a number
// its value in C locale; a check box "1" or "0". An empty text always stands for an empty editor.
class ZUBASE_EXPORT FindEditorText
{
public:
    static bool isSchemeEditor(const QWidget *editor);

    static QString text(const QWidget *editor);
    // Shows the value the text stands for; empty text, or a key or entry the editor does not
    // offer, leaves it empty. Returns false for a widget that is no editor of the rule.
    static bool setText(QWidget *editor, const QString &text);

    // The value an opener binds: a lookup's key, a QDate, a number, a line editor's text with
    // its surrounding blanks removed, a combo's entry text, a check box's bool; a null QVariant
    // for an empty editor (blanks only included).
    static QVariant value(const QWidget *editor);
    static bool isEmpty(const QWidget *editor) { return value(editor).isNull(); }

    // Makes a date editor able to show "no date": its lowest date stands for blank.
    static void allowBlankDate(QWidget *dateEditor);
};
