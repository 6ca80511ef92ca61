#pragma once

#include <QString>

// The texts and the table of one family of component rows: bundles (zu_group_commodity) or a
// product's sub-materials (zu_sub_commodity). Everything else of the two families is the same.
struct BundleDescription
{
    QString table;
    QString listForm;
    QString listCaption;
    QString lowerTab;
    QString countNoun;      // " 【countNoun】，共 n 条记录！"
    QString deleteQuestion;
    QString findForm;
    QString findCaption;
    QString findLabels[4];  // code, name, component code, component name
    QString editForm;
    QString editCaption;
    QString codeLabel;
    QString emptyCode;
    QString duplicate;
    QString editCountNoun;  // " editCountNoun，共 n 条记录！"
    QString reportFile;

    static BundleDescription bundles();
    static BundleDescription subMaterials();
};
