#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DocumentKind;
class FieldLineEdit;
class LookupComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class SqlDataSet;
class TfrmBase;

// The header of a document window on a grid: captions with the editors bound to the master row,
// labels that show the master row (its state, total, entry and audit), refreshed whenever the
// master is read or changed. One layout for every kind's header; the kind names its cells.
class ZUBASE_EXPORT DocumentHeader : public QObject
{
    Q_OBJECT

public:
    DocumentHeader(QWidget *area, SqlDataSet *master, const DocumentKind &kind);

    QGridLayout *layout() const { return m_layout; }
    QWidget *area() const { return m_area; }

    // A right-aligned caption.
    void caption(int row, int column, const QString &text);
    // A caption and beside it `edit` (a plain line editor when null) bound to the master's field.
    FieldLineEdit *editor(int row, int column, const QString &caption, const QString &name, const QString &field,
                          bool readOnly = false, FieldLineEdit *edit = nullptr, int columnSpan = 1);
    // A code editor's pick button (named after the editor + "Button") runs pick; leaving the
    // editor runs edited. Both run guarded by the window.
    static void codeEntry(TfrmBase *window, QLineEdit *edit, std::function<void()> pick, std::function<void()> edited);
    // A caption and beside it a list box writing the chosen key into the master's field.
    LookupComboBox *lookup(int row, int column, const QString &caption, const QString &name, SqlDataSet *list,
                           const QString &key, const QString &display, const QString &field);
    // A label showing text() of the master row (empty while there is none).
    QLabel *label(int row, int column, const QString &name, std::function<QString()> text, int rowSpan = 1,
                  int columnSpan = 1);
    // A caption and beside it a label as above.
    QLabel *value(int row, int column, const QString &caption, const QString &name, std::function<QString()> text);
    // The master's field as text, or as an amount with two decimals.
    std::function<QString()> text(const QString &field) const;
    std::function<QString()> amount(const QString &field) const;
    // "录入：" and "审核：" with who and when.
    QLabel *entry(int row, int column);
    QLabel *audit(int row, int column);
    // The large red state label over two rows and columns: the stored state's name, or for a
    // document not stored yet `unsaved` (the kind's name of state 0 when empty).
    QLabel *state(int row, int column, const QString &unsaved = {});

    void refresh();

private:
    struct Shown
    {
        QLabel *label;
        std::function<QString()> text;
        QString unsaved;
    };

    QWidget *m_area;
    SqlDataSet *m_master;
    const DocumentKind &m_kind;
    QGridLayout *m_layout;
    QList<Shown> m_shown;
    int m_shownRow = -1; // the master's row the labels show
};
