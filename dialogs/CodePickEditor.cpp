/*
 * Gives a search dialog's editor a trailing button that opens the picker matching its source and
 * writes the chosen row's code into the editor. A caller either lets add create the editor through
 * the form builder or passes an existing one to attach; both end in attach. The button's handler
 * takes the dialog class from pickerOf and the result column from codeColumnOf, so a new source
 * needs a case in both.
 */
#include "dialogs/CodePickEditor.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmGoodsSelected.h"
#include "dialogs/ufrmSupplierSelected.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/ufrmFindBase.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

#include <memory>

namespace {

std::unique_ptr<PickDialog> pickerOf(CodePickEditor::Source source)
{
    switch (source) {
    case CodePickEditor::Source::Goods:
        return std::make_unique<TfrmGoodsSelected>();
    case CodePickEditor::Source::Supplier:
        return std::make_unique<TfrmSupplierSelected>();
    case CodePickEditor::Source::Commodity:
        break;
    }
    // Commodity leaves the switch and lands here, so the function returns a picker for every
    // value. With no default label, a compiler that checks switches can report a source left out.
    return std::make_unique<TfrmCommoditySelected>();
}

QString codeColumnOf(CodePickEditor::Source source)
{
    switch (source) {
    case CodePickEditor::Source::Goods:
        return QStringLiteral("goods_code");
    case CodePickEditor::Source::Supplier:
        return QStringLiteral("supplier_code");
    case CodePickEditor::Source::Commodity:
        break;
    }
    return QStringLiteral("commodity_code");
}

} // namespace

QLineEdit *CodePickEditor::add(FindFormBuilder &form, TfrmFindBase *dialog, const QString &name,
                               const QString &label, Source source)
{
    QLineEdit *edit = form.addText(name, label);
    attach(edit, dialog, source);
    return edit;
}

void CodePickEditor::attach(QLineEdit *edit, TfrmFindBase *dialog, Source source)
{
    QAction *action = edit->addAction(dialog->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    // The name is built from the editor's at this moment, so the editor must be named before
    // attach: "cxTextEdit1" gives "cxTextEdit1Button".
    action->setObjectName(edit->objectName() + QStringLiteral("Button"));
    // The action belongs to the editor and the dialog is the connection's context, so the captured
    // pointers are not used once either is gone.
    QObject::connect(action, &QAction::triggered, dialog, [dialog, edit, source] {
        dialog->guard([dialog, edit, source] {
            std::unique_ptr<PickDialog> picker = pickerOf(source);
            picker->inheritButtons(*dialog);
            picker->setSelectMode(QStringLiteral("single"));
            // Accepting without a chosen row is possible as far as this code is concerned, and
            // first() needs a non-empty list. In that case, as on cancel, the editor keeps its
            // text.
            if (picker->exec() == QDialog::Accepted && !picker->chosenRows().isEmpty())
                edit->setText(picker->chosenRows().first().value(codeColumnOf(source)).toString());
        });
    });
}
