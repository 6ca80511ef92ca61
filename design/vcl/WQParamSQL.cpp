/*
 * Turns the input of a window's condition controls into one statement with bound values, runs it
 * and lays the rows out in a grid. Find drives a search: compose collects terms through GetWhere
 * and placeholder values through GetParam, WQReadOnlyQuery opens the chosen data set, and
 * SetGridField arranges the columns. Both collecting passes walk the sorted list from controls, so
 * the order of the terms, and which control wins when two share a parameter name, follow the
 * stored order. Find fills m_fieldSizes before SetGridField reads it for the column widths.
 */
#include "design/vcl/WQParamSQL.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"
#include "design/vcl/WQReadOnlyQuery.h"
#include "design/vcl/WQShare.h"
#include "design/vcl/WQSqlText.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"

#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <climits>

namespace {
const WQControlRegistration registration(QStringLiteral("TWQParamSQL"),
                                         [](QWidget *parent) { return new TWQParamSQL(parent); });

QString lineText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString lineAt(const QStringList &lines, int i)
{
    return i < lines.size() ? lines.at(i) : QString();
}
} // namespace

TWQParamSQL::TWQParamSQL(QWidget *parent)
    : QWidget(parent)
    , m_query(new SqlDataSet(this))
{
    m_query->setObjectName(QStringLiteral("Query"));
    setObjectName(QStringLiteral("ParamSQL"));
    resize(28, 28);
    setToolTip(QStringLiteral("ParamSQL"));
}

void TWQParamSQL::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(0, 0, -1, -1), QColor(255, 250, 220));
    p.setPen(QColor(120, 100, 40));
    // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so the
    // rectangle is shrunk by one: a 28 by 28 widget uses 27 by 27, and the last row and column are
    // still drawn.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("SQL"));
}

// Searches all levels below container, not just its direct children. The list holds plain widgets
// until it is sorted, because the order is read with property(); the interface pointers are taken
// afterwards.
QList<IWQInterface *> TWQParamSQL::controls(const QWidget *container)
{
    QList<QWidget *> widgets;
    for (QWidget *child : container->findChildren<QWidget *>()) {
        if (qobject_cast<IWQInterface *>(child))
            widgets.append(child);
    }
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        const QVariant orderA = a->property(orderProperty);
        const QVariant orderB = b->property(orderProperty);
        // A widget without the order property counts as INT_MAX, and the stable sort keeps such
        // ties in the order findChildren gave them. Orders 2, none, 0 come out as 0, 2, none.
        const int ia = orderA.isValid() ? orderA.toInt() : INT_MAX;
        const int ib = orderB.isValid() ? orderB.toInt() : INT_MAX;
        return ia < ib;
    });
    QList<IWQInterface *> result;
    for (QWidget *widget : std::as_const(widgets))
        result.append(qobject_cast<IWQInterface *>(widget));
    return result;
}

void TWQParamSQL::myInit(QWidget *Container)
{
    for (IWQInterface *control : controls(Container))
        control->myInit();
}

void TWQParamSQL::Clear(QWidget *Container)
{
    for (IWQInterface *control : controls(Container))
        control->Clear();
}

// Merges the terms of the column-bound controls into m_where, which may be empty, begin with its
// own "where" or hold just a tail such as "order by". The terms go in front, so a tail stays last.
// The text is of use only together with the values collected in binder.
QString TWQParamSQL::GetWhere(QWidget *Container, WQBinder &binder) const
{
    QString where = lineText(m_where);
    QString terms;
    for (IWQInterface *control : controls(Container)) {
        if (control->IsParam())
            continue; // fills its placeholder in compose()
        const QString term = control->GetWhere(binder);
        if (!term.isEmpty())
            terms += term + QStringLiteral(" and ");
    }
    terms.chop(4); // "and " goes, one blank stays
    if (terms.isEmpty())
        return where;
    // White space must follow the word, and the line break put in by lineText counts, so a line
    // holding just "where" with another line after it matches too.
    static const QRegularExpression leadingWhere(QStringLiteral("^\\s*where\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = leadingWhere.match(where);
    // With the term "a=2", "where x=1" becomes "where a=2  and x=1", while "order by x" takes the
    // path below and becomes "where a=2  order by x".
    if (match.hasMatch()) {
        where.insert(match.capturedEnd(), terms + QStringLiteral(" and "));
        return where;
    }
    return QStringLiteral("where ") + terms + QLatin1Char(' ') + where;
}

// GetWhere must run first, because the placeholders are read from the finished text. The names in
// that text decide what is bound: a value for a parameter the statement does not mention is
// dropped.
TWQParamSQL::Statement TWQParamSQL::compose(QWidget *Container) const
{
    WQBinder binder;
    const QString where = GetWhere(Container, binder);
    QString sql = lineText(m_select) + QLatin1Char(' ') + lineText(m_from) + QLatin1Char(' ') + where;

    // The first control that gives a parameter a value fills it.
    QHash<QString, QVariantList> given; // lower-case name
    for (IWQInterface *control : controls(Container)) {
        if (!control->IsParam())
            continue;
        const QString name = control->paramName();
        const QVariantList values = control->GetParam();
        if (!values.isEmpty() && !given.contains(name.toLower()))
            given.insert(name.toLower(), values);
    }
    QVariantMap values = binder.values();
    // The list of names is made once, before the loop, so rewriting sql inside it is harmless and
    // the numbered names it creates are not visited.
    for (const QString &name : WQSqlText::placeholders(sql)) {
        if (values.contains(name))
            continue;
        const QVariantList list = given.value(name.toLower());
        // Two values for k turn ":k" into ":k_1, :k_2" and are bound under those names; k itself
        // then gets no value, as it no longer stands in the text.
        if (list.size() > 1) {
            sql = WQSqlText::expandListPlaceholder(sql, name, int(list.size()));
            for (int i = 0; i < list.size(); ++i)
                values.insert(WQSqlText::listPlaceholderName(name, i + 1), typedValue(name, list.at(i)));
        } else {
            values.insert(name, list.isEmpty() ? QVariant() : typedValue(name, list.first()));
        }
    }
    return {sql, values};
}

// The first declaration whose name matches, ignoring case, decides the type; a parameter without a
// declaration keeps its value unchanged.
QVariant TWQParamSQL::typedValue(const QString &param, const QVariant &value) const
{
    // "name type" pairs separated by commas; an "@" before a name is the old spelling.
    for (const QString &declaration : m_paramText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The split at commas also cuts "price numeric(10,2)" into "price numeric(10" and "2)".
        // The first piece still begins with "numeric", and the second is a single word and is
        // skipped.
        const QStringList parts = declaration.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
        if (parts.size() < 2)
            continue;
        QString name = parts.first();
        if (name.startsWith(QLatin1Char('@')) || name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        if (name.compare(param, Qt::CaseInsensitive) != 0)
            continue;
        const QString type = parts.at(1).toLower();
        bool ok = false;
        if (type.startsWith(QLatin1String("int")) || type == QLatin1String("bigint")
            || type == QLatin1String("smallint") || type == QLatin1String("tinyint")) {
            // Text that is no whole number, blank included, gives an invalid QVariant and not 0,
            // so it cannot pass for a real zero.
            const qlonglong number = value.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(number) : QVariant();
        }
        if (type.startsWith(QLatin1String("numeric")) || type.startsWith(QLatin1String("decimal"))
            || type == QLatin1String("float") || type == QLatin1String("real") || type == QLatin1String("money")) {
            const double number = value.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(number) : QVariant();
        }
        return value.toString();
    }
    return value;
}

QWidget *TWQParamSQL::GetForm() const
{
    return window();
}

// SetGridField and the page change are reached only after both the run and the size lookup succeed
// and the set has rows; an AppError from either call ends in the error box.
void TWQParamSQL::Find(QWidget *Container)
{
    QWidget *form = GetForm();
    // A window with a parent looks for the data set and the grid in that parent; one without uses
    // its own query and the grid inside Container.
    QWidget *owner = form->parentWidget();
    SqlDataSet *set = owner ? owner->findChild<SqlDataSet *>(QStringLiteral("Q_SEARCH")) : nullptr;
    if (!set)
        set = m_query;
    try {
        const Statement statement = compose(Container);
        WQReadOnlyQuery::open(*set, m_dataBaseName, statement.sql, statement.values);
        m_fieldSizes = WQReadOnlyQuery::fieldSizes(m_dataBaseName, statement.sql, statement.values);
    } catch (const AppError &failure) {
        MessageBox::error(form, failure.message());
        return;
    }
    if (set->isEmpty()) {
        MessageBox::information(form, noRowsText);
        return;
    }
    SetGridField(Container, set);
    // With an owner the grid is in the owner's window, so the pages of Container stay where they
    // are.
    if (!owner)
        ActionPageControl(Container);
}

void TWQParamSQL::SetGridField(QWidget *Container, SqlDataSet *Source)
{
    QWidget *owner = GetForm()->parentWidget();
    DataGrid *grid = owner ? owner->findChild<DataGrid *>(QStringLiteral("DBGridEh"))
                           : Container->findChild<DataGrid *>(QStringLiteral("DBGridEh"));
    if (!grid)
        return;
    grid->clearFooter();
    grid->dataModel()->clearColumns();
    grid->setDataSet(Source);
    // Each field first gets a plain column, so one missing from Codes still appears under its own
    // name, and the loop over Codes merely refines what is there.
    QList<DataSetModel::Column> columns;
    for (int i = 0; i < Source->fieldCount(); ++i) {
        DataSetModel::Column column;
        column.field = Source->fieldName(i);
        column.caption = column.field;
        column.width = 100;
        columns.append(column);
    }
    grid->dataModel()->setColumns(columns);
    // Lists shorter than Codes leave a column as the statement names it: shown, unformatted, no sum.
    for (int i = 0; i < m_codes.size(); ++i) {
        const QString code = m_codes.at(i).trimmed();
        const int column = grid->columnOfField(code);
        // A code the result does not contain is skipped while i moves on, so the remaining codes
        // keep their own captions, formats and flags.
        if (column < 0)
            continue;
        DataSetModel::Column definition = grid->dataModel()->column(column);
        const QString caption = lineAt(m_captions, i);
        definition.caption = caption.isEmpty() ? code : caption;
        definition.displayFormat = lineAt(m_formats, i);
        const int fieldIndex = Source->fieldIndex(code);
        const bool isText = fieldIndex >= 0 && Source->fieldType(fieldIndex).id() == QMetaType::QString;
        // A text column by its field's size (80 below 20, 100 below 50, else 300); 100 when the
        // database tells no size. At least 8 pixels per character of the field name.
        int width = 80;
        if (isText) {
            const int size = m_fieldSizes.value(code.toLower(), -1);
            width = size < 0 ? 100 : size < 20 ? 80 : size < 50 ? 100 : 300;
        }
        // A code of 15 characters needs 120 pixels, which overrides a width of 80 or 100 but not
        // 300.
        width = std::max<int>(width, int(8 * code.size()));
        definition.width = width;
        grid->dataModel()->setColumn(column, definition);
        grid->setColumnWidth(column, width);
        // Within the list only TRUE, in upper or lower case, shows the column: a blank entry hides
        // it, unlike a missing one.
        const bool shown = i >= m_disBools.size() || m_disBools.at(i).trimmed().toUpper() == QLatin1String("TRUE");
        grid->setColumnHidden(column, !shown);
        if (lineAt(m_disSums, i).trimmed().toUpper() == QLatin1String("TRUE"))
            grid->setFooterSum(code);
    }
}

void TWQParamSQL::ActionPageControl(QWidget *Container)
{
    if (auto *pages = Container->findChild<QTabWidget *>(QStringLiteral("PageControl"))) {
        // Index 1 is the second page, so a control with fewer than two pages is left alone.
        if (pages->count() > 1)
            pages->setCurrentIndex(1);
    }
}
