#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The assembly (产品组装/拆解) as a document kind: a quantity of one composite built from its
// sub-materials, or taken apart when negative. Its rows have no seq and no money.
class ZUBRM_EXPORT Assembly
{
public:
    static const DocumentKind &kind();
    static void prepareMaster(SqlDataSet &master);
    // Rows ordered by sub-material with the assembly storage's stock and the calculated cf_num
    // (sub_num x the master's compose_num, empty while that is empty; not without a master).
    static void prepareDetail(SqlDataSet &detail, const SqlDataSet *master);
    // The bill of materials of a composite, as rows for the detail; parameter code.
    static QString billOfMaterials();
    // The composite's own columns; parameter code; no row when the code is no composite.
    static QString composite();
    // The list's statement: the commodity is joined outer, so an assembly saved without one is
    // still found.
    static QString listSelect();
};
