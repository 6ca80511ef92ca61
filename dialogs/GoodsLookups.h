#pragma once

class FindFormBuilder;

// The goods-group and brand choosers that every goods-based search dialog offers first, under the
// editor names its openers read (cxLookupComboBox1, cxLookupComboBox2).
class GoodsLookups
{
public:
    static void addGroupAndBrand(FindFormBuilder &form);
};
