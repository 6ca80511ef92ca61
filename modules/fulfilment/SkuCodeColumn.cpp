/*
 * Lets a commodity code be set for a SKU row by pick button or by typing, and sends both through
 * SkuMapping. The window's Description supplies the target, the key of the current row and the
 * function that writes the outcome back. That write changes the same field the typing handler
 * listens to, so m_busy is held up during both paths to keep the outcome from being taken for new
 * input.
 */
#include "modules/fulfilment/SkuCodeColumn.h"

#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/ufrmBase.h"
#include "modules/fulfilment/OrderSource.h"

#include <QTimer>

namespace {

const QString kCodeField = QStringLiteral("commodity_code");

// Sets a flag for a scope, also when the scope is left by an exception.
class BusyScope
{
public:
    explicit BusyScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears the flag instead of restoring its earlier value, so two scopes on one flag must not
    // nest.
    ~BusyScope() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

SkuCodeColumn::SkuCodeColumn(TfrmBase *window, DataGrid *grid, SqlDataSet *rows, Description description)
    : QObject(window)
    , m_window(window)
    , m_rows(rows)
    , m_description(std::move(description))
{
    connect(grid, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == kCodeField)
            m_window->guard([this, row] { picked(row); });
    });
    // The code typed into a row: handled once the grid has finished writing it.
    connect(rows, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (m_busy || field.compare(kCodeField, Qt::CaseInsensitive) != 0)
            return;
        // Raised before the timer is started, so further changes of the code until typed() has
        // finished do not queue a second run.
        m_busy = true;
        QTimer::singleShot(0, this, [this] {
            m_window->guard([this] { typed(); });
            m_busy = false;
        });
    });
}

SkuCodeColumn::Description SkuCodeColumn::orderLines(const OrderSource &source, SqlDataSet *rows)
{
    const OrderSource *from = &source;
    return {source.skuTarget(), [from, rows] { return from->skuKey(*rows); },
            [from, rows](const SkuMapping::Result &result, const QString &typed) {
                const QVariantMap commodity =
                    result.cellText.isEmpty() ? QVariantMap() : from->commodityColumns(result.cellText);
                // An outcome without cell text leaves the code null, not an empty string.
                rows->setValue(kCodeField, result.cellText.isEmpty() ? QVariant() : result.cellText);
                // An unknown value empties the bar code too; a kept mapping shows its own commodity again.
                if (!commodity.isEmpty() || !typed.trimmed().isEmpty()) {
                    // With an unknown typed code the commodity map is empty, so this writes a null
                    // bar code. When nothing was typed and no commodity resulted, the bar code is
                    // left alone.
                    rows->setValue(QStringLiteral("bar"), commodity.value(QStringLiteral("bar")));
                    if (!commodity.isEmpty())
                        rows->setValue(QStringLiteral("stock"), commodity.value(QStringLiteral("stock")));
                }
                rows->post();
            }};
}

void SkuCodeColumn::typed()
{
    if (!m_rows->isOpen() || m_rows->isEmpty())
        return;
    // Posted first, so the code is read back from a row without a pending edit.
    m_rows->post();
    const QString text = m_rows->value(kCodeField).toString();
    const SkuMapping mapping(m_description.target, Session::database());
    const QVariantMap key = m_description.key();
    // The stored code is read before the mapping runs, so mapTyped() receives the one in force
    // until now.
    m_description.show(mapping.mapTyped(m_window, key, text, mapping.storedCode(key)), text);
}

void SkuCodeColumn::picked(int row)
{
    if (!m_rows->isOpen() || row < 0 || row >= m_rows->recordCount())
        return;
    // The key function has no row argument and orderLines() reads it from the data set, so the
    // clicked row must be current before key() is called.
    m_rows->setCurrentRow(row);
    const SkuMapping mapping(m_description.target, Session::database());
    BusyScope busy(m_busy);
    const QVariantMap key = m_description.key();
    // The empty typed text tells show() that nothing was typed, so a pick without a commodity does
    // not empty the bar code.
    m_description.show(mapping.mapPicked(m_window, key, mapping.storedCode(key)), QString());
}
