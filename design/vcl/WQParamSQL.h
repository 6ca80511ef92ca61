#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class DataGrid;
class IWQInterface;
class SqlDataSet;

// The query of a designed condition window, placed on it under the name "ParamSQL": the
// statement's parts, the presentation of the result columns, and the gathering of the conditions
// of the window's condition controls.
//
// The statement is composed with every value bound: a column-bound control adds its term to the
// WHERE clause; a parameter-bound control fills the ":name" placeholder of the designer's own
// statement (a check-list one placeholder per ticked key); a placeholder no control fills is
// bound NULL. ParamText names the parameters with their types ("name type, ..."): an integer or
// numeric type binds the value as a number, any other as text.
class ZUDESIGNVCL_EXPORT TWQParamSQL : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString DataBaseName READ DataBaseName WRITE setDataBaseName)
    Q_PROPERTY(QString ParamText READ ParamText WRITE setParamText)
    Q_PROPERTY(QStringList SelectSQLText READ SelectSQLText WRITE setSelectSQLText)
    Q_PROPERTY(QStringList FromSQLText READ FromSQLText WRITE setFromSQLText)
    Q_PROPERTY(QStringList WhereSQLText READ WhereSQLText WRITE setWhereSQLText)
    Q_PROPERTY(QStringList Codes READ Codes WRITE setCodes)
    Q_PROPERTY(QStringList Captions READ Captions WRITE setCaptions)
    Q_PROPERTY(QStringList FieldTypes READ FieldTypes WRITE setFieldTypes)
    Q_PROPERTY(QStringList FormatStrs READ FormatStrs WRITE setFormatStrs)
    Q_PROPERTY(QStringList DisBools READ DisBools WRITE setDisBools)
    Q_PROPERTY(QStringList DisSums READ DisSums WRITE setDisSums)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHight READ ClientHight WRITE setClientHight)
public:
    static inline const QString noRowsText = QStringLiteral("没有此条件的记录！");

    // A composed statement and the values of its placeholders.
    struct Statement
    {
        QString sql;
        QVariantMap values;
    };

    explicit TWQParamSQL(QWidget *parent = nullptr);

    QString DataBaseName() const { return m_dataBaseName; }
    void setDataBaseName(const QString &value) { m_dataBaseName = value; }
    QString ParamText() const { return m_paramText; }
    void setParamText(const QString &value) { m_paramText = value; }
    QStringList SelectSQLText() const { return m_select; }
    void setSelectSQLText(const QStringList &value) { m_select = value; }
    QStringList FromSQLText() const { return m_from; }
    void setFromSQLText(const QStringList &value) { m_from = value; }
    QStringList WhereSQLText() const { return m_where; }
    void setWhereSQLText(const QStringList &value) { m_where = value; }
    QStringList Codes() const { return m_codes; }
    void setCodes(const QStringList &value) { m_codes = value; }
    QStringList Captions() const { return m_captions; }
    void setCaptions(const QStringList &value) { m_captions = value; }
    QStringList FieldTypes() const { return m_fieldTypes; }
    void setFieldTypes(const QStringList &value) { m_fieldTypes = value; }
    QStringList FormatStrs() const { return m_formats; }
    void setFormatStrs(const QStringList &value) { m_formats = value; }
    QStringList DisBools() const { return m_disBools; }
    void setDisBools(const QStringList &value) { m_disBools = value; }
    QStringList DisSums() const { return m_disSums; }
    void setDisSums(const QStringList &value) { m_disSums = value; }
    int ClientWidth() const { return m_clientWidth; }
    void setClientWidth(int value) { m_clientWidth = value; }
    int ClientHight() const { return m_clientHight; }
    void setClientHight(int value) { m_clientHight = value; }

    // The condition controls under container, in component order (the order they were placed
    // in, kept by the stored design).
    static QList<IWQInterface *> controls(const QWidget *container);
    // The component order of a control (placed controls carry it; others count as last).
    static constexpr const char *orderProperty = "wqOrder";

    void myInit(QWidget *Container);
    void Clear(QWidget *Container);
    // The complete WHERE clause, its values bound through binder.
    QString GetWhere(QWidget *Container, class WQBinder &binder) const;
    // The statement a search runs. Throws AppError for a design whose names are not names.
    Statement compose(QWidget *Container) const;
    // Builds, runs (read-only) and shows the result; failures and an empty result in a box.
    Q_INVOKABLE void Find(QWidget *Container);
    // Binds the result grid to the set and lays out its columns from Codes and its sibling lists.
    void SetGridField(QWidget *Container, SqlDataSet *Source);
    QWidget *GetForm() const;
    void ActionPageControl(QWidget *Container);
    // The composer's own query, used where the window's owner has no "Q_SEARCH".
    SqlDataSet *Query() const { return m_query; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariant typedValue(const QString &param, const QVariant &value) const;

    QString m_dataBaseName;
    QString m_paramText;
    QStringList m_select, m_from, m_where;
    QStringList m_codes, m_captions, m_fieldTypes, m_formats, m_disBools, m_disSums;
    int m_clientWidth = 0;
    int m_clientHight = 0;
    SqlDataSet *m_query = nullptr;
    QHash<QString, int> m_fieldSizes; // declared sizes of the last run's columns, by lower-case name
};
