#pragma once

#include "framework/ufrmBase.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QPointer>

class DataGrid;
class QComboBox;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QRadioButton;
class QTextEdit;
class SqlDataSet;

// 快递可达地区: asks the courier-network search service which courier outlets serve a city
// district and lists them with their delivery areas. The district comes from a trade's receiver
// address or from the three area boxes filled from zu_area. Opened alone by the host, or by a
// picking document for a row's trade (properties FTradeID, FDistribution).
class ZUPSM_EXPORT TfrmLogistics_Area : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmLogistics_Area(QWidget *parent = nullptr);
    ~TfrmLogistics_Area() override;

    // The number in the trade box is a distribution purchase order's id.
    bool FDistribution = false;

    void cxButton1Click();
    // The id the service searches a city by: the four municipalities by their province code.
    static QString searchCityId(const QString &cityId);
    // An outlet's text as shown: emphasis tags gone, and in a delivery area line breaks kept.
    static QString cleanText(const QString &text, bool lineBreaks);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fillProvinces();
    void provinceChosen();
    void cityChosen();
    void sourceChosen();
    void showRows(const QString &reply);
    void rowChanged();
    // POSTs the form; the reply's text, or empty with the failure in a box.
    QString post(const QString &cityId, const QString &district);
    void abortRequest();
    static void fillCombo(QComboBox *box, const QStringList &items);
    QStringList names(const QString &sql, const QVariantMap &params);

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
    QComboBox *cxComboBox1 = nullptr;
    QComboBox *cxComboBox2 = nullptr;
    QComboBox *cxComboBox3 = nullptr;
    QPushButton *cxButton1 = nullptr;
    DataGrid *cxGrid1TableView1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    SqlDataSet *q_rows = nullptr;
    SqlDataSet *q_lookup = nullptr;
    QNetworkAccessManager *m_http = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_shown = false;
};
