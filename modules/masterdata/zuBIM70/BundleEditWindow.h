#pragma once

#include "framework/ufrmBase.h"
#include "modules/masterdata/zuBIM70/BundleDescription.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QStatusBar;

// The editor of one bundle (or product's sub-materials): the bundle's code (typed or picked) with
// its commodity shown above, the component grid below. Another code in the header loads that
// bundle's stored rows; a typed component (its code or its barcode) is looked up and refused when
// it is unknown, disabled, the bundle itself or already in the grid; "保存" replaces the stored
// rows in one transaction.
class ZUBIM_EXPORT BundleEditWindow : public TfrmBase
{
    Q_OBJECT

public:
    explicit BundleEditWindow(BundleDescription description, QWidget *parent = nullptr);
    ~BundleEditWindow() override;

    QString FCommodityCode; // the code it was opened with; after a save the code saved
    bool FSaved = false;

    SqlDataSet *header() const { return m_header; }
    SqlDataSet *components() const { return m_components; }
    DataGrid *grid() const { return m_grid; }
    QLineEdit *codeBox() const { return m_code; }
    QString countText() const;

    void newClick();        // "新建": reload what is stored for FCommodityCode
    void addItemClick();    // "添加明细"
    void deleteItemClick(); // "删除明细"
    void saveClick();
    void codeEntered();     // the header code box was typed into
    void codePickClick();
    void componentTyped(int row);
    void componentPickClick();
    // "打印", "打印预览", "报表格式设置" on the family's template.
    void report(bool preview, bool design);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void load(const QString &code);
    QString headerCode() const;
    bool needsHeader();
    void fillComponent(const QVariantMap &values);
    bool inGrid(const QString &code, int exceptRow) const;
    void clearRow(int row);
    void updateCount();

    BundleDescription m_description;
    SqlDataSet *m_header = nullptr;
    SqlDataSet *m_components = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_info = nullptr;
    DataGrid *m_grid = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_filling = false;
    bool m_shown = false;
};
