#pragma once

#include "framework/ufrmBase.h"
#include "modules/masterdata/zuBIM70/BundleDescription.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

#include <functional>

class BundleEditWindow;
class DataGrid;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFindBase;

// The list of bundles (or products with sub-materials): the bundles above, the components of the
// focused one below, the goods-group tree filtering the bundles. A delete removes the bundle's
// component rows in the database first and only then its grid row; the commodity stays.
class ZUBIM_EXPORT BundleListWindow : public TfrmBase
{
    Q_OBJECT

public:
    using EditorFactory = std::function<BundleEditWindow *()>;
    using FindFactory = std::function<TfrmFindBase *()>;

    BundleListWindow(BundleDescription description, EditorFactory editor, FindFactory find,
                     QWidget *parent = nullptr);
    ~BundleListWindow() override;

    SqlDataSet *bundles() const { return m_bundles; }
    SqlDataSet *components() const { return m_components; }
    QTreeWidget *tree() const { return m_tree; }
    QString countText() const;

    void newClick();
    void editClick();
    void deleteClick();
    void findClick();
    void refreshClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void openEditor(const QString &code);
    void followBundle();
    void nodeChanged(QTreeWidgetItem *node);
    void updateCount();
    DataGrid *focusedGrid() const;

    BundleDescription m_description;
    EditorFactory m_editor;
    FindFactory m_find;
    QString m_baseSql;
    SqlDataSet *m_bundles = nullptr;
    SqlDataSet *m_components = nullptr;
    DataGrid *m_upper = nullptr;
    DataGrid *m_lower = nullptr;
    DataGrid *m_lastFocused = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_count = nullptr;
    bool m_shown = false;
};
