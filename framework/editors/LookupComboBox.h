#pragma once

#include "framework/editors/FieldDataLink.h"
#include "framework/editors/LookupList.h"
#include "framework/zubase_global.h"

#include <QComboBox>
#include <QPointer>




// A drop-down that shows keys as names: its items are the rows of a list (LookupList), and
// choosing one writes the row's key. Bound to a field (setDataSource) it follows the current row
// of that set, as in a document's header; without one it is a plain chooser (a grid cell's
// editor) read through currentKey(). A key the list lacks shows blank.
class ZUBASE_EXPORT LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // The combo keeps its own list over the source; or shares one with setLookupList.
    void setListSource(SqlDataSet *source, const QString &keyField, const QString &listField);
    void setLookupList(LookupList *list);
    LookupList *lookupList() const { return m_list.data(); }

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }

    QVariant currentKey() const;
    void setCurrentKey(const QVariant &key);

    // The last choice was a step of the arrow keys (or the wheel) on the closed list, not a row
    // taken from the open list: an editor that ends on a choice stays open for the next step.
    bool lastChoiceStepped() const { return m_stepped; }

signals:
    // The user chose a row (also when the combo is bound).
    void keyChosen(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void fill();
    void refresh();
    void userChose(int index);

    QPointer<LookupList> m_list;
    LookupList *m_ownList = nullptr;
    QMetaObject::Connection m_listConnection;
    FieldDataLink m_link;
    QVariant m_key; // the key shown (kept when the list is refilled)
    bool m_loading = false;
    bool m_stepping = false; // inside a key or wheel step on the closed list
    bool m_stepped = false;
};
