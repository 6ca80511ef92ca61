#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QString>
#include <QVariantList>
#include <QtPlugin>

class WQBinder;

// What a query-condition control offers the composer. A control is bound either to a column
// (FindTable, FindField) or to a named parameter of the designer's statement (FindParam).
class ZUDESIGNVCL_EXPORT IWQInterface
{
public:
    virtual ~IWQInterface() = default;
    // The control's condition with its values bound through binder; empty when the control is
    // empty or bound to a parameter. Throws AppError for a design whose names are not names.
    virtual QString GetWhere(WQBinder &binder) const = 0;
    // Empties the control.
    virtual void Clear() = 0;
    // Whether the control is bound to a parameter.
    virtual bool IsParam() const = 0;
    // The parameter's values: one for most controls, one per ticked key for a check-list; empty
    // when the control gives none (the parameter is then bound NULL).
    virtual QVariantList GetParam() const = 0;
    // The parameter's name (FindParam), empty when column-bound.
    virtual QString paramName() const = 0;
    // Prepares the control for a run: fills keyed lists, resets dates.
    virtual void myInit() = 0;
};

#define IWQInterface_iid "zu.shop.IWQInterface/1.0"
Q_DECLARE_INTERFACE(IWQInterface, IWQInterface_iid)
