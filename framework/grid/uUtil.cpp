/*
 * Loads the layout first, then blocks until the chooser is closed.
 */
#include "framework/grid/uUtil.h"

#include "framework/grid/ufrmColumn.h"

void UGridColumns(DataGrid *view, const QString &key)
{
    TfrmColumn chooser;
    chooser.myLoadGridColumns(view, key);
    chooser.exec();
}
