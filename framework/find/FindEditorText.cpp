/*
 * Converts the editors of a search dialog to and from text and typed values, choosing the
 * treatment by the widget's class. text() and setText() are the two directions of the text form,
 * while value() gives typed criteria. They share one notion of blank: a date or number at its
 * minimum is empty when a special value text is set, and a lookup without a selected row is empty
 * whatever key it remembers. In the chains of casts a derived class must be tested before its
 * base, as LookupComboBox before QComboBox.
 */
#include "framework/find/FindEditorText.h"

#include "framework/editors/LookupComboBox.h"
#include "framework/editors/LookupList.h"
#include "framework/find/FindSchemeStore.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

namespace {

const QString isoDate = QStringLiteral("yyyy-MM-dd");

bool isBlankDate(const QDateEdit *edit)
{
    // Without a special value text the editor has no blank state, and its minimum is an ordinary
    // date.
    return !edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate();
}

bool isInnerEditor(const QWidget *editor)
{
    // Editable combos and spin boxes hold a line editor as a direct child. Its text is the
    // parent's value, which would otherwise be kept a second time.
    const QWidget *parent = editor->parentWidget();
    return parent
           && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent));
}

bool isBlankNumber(const QAbstractSpinBox *spin)
{
    if (spin->specialValueText().isEmpty())
        return false;
    if (const auto *whole = qobject_cast<const QSpinBox *>(spin))
        return whole->value() == whole->minimum();
    if (const auto *real = qobject_cast<const QDoubleSpinBox *>(spin))
        return real->value() == real->minimum();
    return false;
}

// A lookup's value is its key while its list offers that key; a key the list lacks (a category
// deleted since the scheme was saved) leaves it empty.
QVariant lookupKey(const LookupComboBox *lookup)
{
    // The combo remembers a key even when no row offers it, so the index decides and not the key.
    return lookup->currentIndex() < 0 ? QVariant() : lookup->currentKey();
}

} // namespace

bool FindEditorText::isSchemeEditor(const QWidget *editor)
{
    // Qt gives its inner widgets names starting with qt_, which isValidName() would accept, so
    // they are shut out separately.
    if (!editor || !FindSchemeStore::isValidName(editor->objectName())
        || editor->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QLineEdit *>(editor))
        return !isInnerEditor(editor);
    // A LookupComboBox passes as the QComboBox it derives from.
    return qobject_cast<const QComboBox *>(editor) || qobject_cast<const QDateEdit *>(editor)
           || qobject_cast<const QSpinBox *>(editor) || qobject_cast<const QDoubleSpinBox *>(editor);
}

QString FindEditorText::text(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    if (const auto *date = qobject_cast<const QDateEdit *>(editor))
        return isBlankDate(date) ? QString() : date->date().toString(isoDate);
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(editor)) {
        if (isBlankNumber(spin))
            return {};
        if (const auto *whole = qobject_cast<const QSpinBox *>(spin))
            return QString::number(whole->value());
        // Fifteen significant digits leave out binary noise: 0.1 is written as 0.1 and not as
        // 0.10000000000000001.
        if (const auto *real = qobject_cast<const QDoubleSpinBox *>(spin))
            return QString::number(real->value(), 'g', 15);
        return {};
    }
    if (const auto *lookup = qobject_cast<const LookupComboBox *>(editor))
        return lookupKey(lookup).toString();
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (const auto *check = qobject_cast<const QAbstractButton *>(editor))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

bool FindEditorText::setText(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        return true;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate value = QDate::fromString(text, isoDate);
        // Text that is no date gives an invalid QDate. It falls to the minimum, as does a date at
        // or below it, and an editor prepared by allowBlankDate() shows that as blank.
        if (value.isValid() && value > date->minimumDate())
            date->setDate(value);
        else
            date->setDate(date->minimumDate());
        return true;
    }
    if (auto *whole = qobject_cast<QSpinBox *>(editor)) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Empty or unreadable text falls to the minimum, which is the blank value when a special
        // value text is set. A number outside the range is clamped by setValue().
        whole->setValue(ok ? value : whole->minimum());
        return true;
    }
    if (auto *real = qobject_cast<QDoubleSpinBox *>(editor)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        real->setValue(ok ? value : real->minimum());
        return true;
    }
    if (auto *lookup = qobject_cast<LookupComboBox *>(editor)) {
        const LookupList *list = lookup->lookupList();
        const int index = list && !text.isEmpty() ? list->indexOfKey(text) : -1;
        // The list's own key is set, not the text that found it, so a saved "5" puts back the
        // number 5 if that is what the list holds.
        lookup->setCurrentKey(index >= 0 ? list->keyAt(index) : QVariant());
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly);
        // Only an editable combo can show text that is not among its entries; a fixed list falls
        // to no selection.
        if (index < 0 && combo->isEditable() && !text.isEmpty())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(index);
        return true;
    }
    if (auto *check = qobject_cast<QAbstractButton *>(editor)) {
        check->setChecked(text == QLatin1String("1"));
        return true;
    }
    return false;
}

QVariant FindEditorText::value(const QWidget *editor)
{
    if (const auto *date = qobject_cast<const QDateEdit *>(editor))
        return isBlankDate(date) ? QVariant() : QVariant(date->date());
    if (const auto *whole = qobject_cast<const QSpinBox *>(editor))
        return isBlankNumber(whole) ? QVariant() : QVariant(whole->value());
    if (const auto *real = qobject_cast<const QDoubleSpinBox *>(editor))
        return isBlankNumber(real) ? QVariant() : QVariant(real->value());
    if (const auto *check = qobject_cast<const QAbstractButton *>(editor))
        return check->isChecked();
    if (const auto *lookup = qobject_cast<const LookupComboBox *>(editor))
        return lookupKey(lookup);
    // Line editors and plain combos end up here: " A1 " gives "A1", and blanks alone give null. An
    // unknown widget has empty text and so gives null too.
    const QString typed = text(editor).trimmed();
    return typed.isEmpty() ? QVariant() : QVariant(typed);
}

void FindEditorText::allowBlankDate(QWidget *dateEditor)
{
    auto *date = qobject_cast<QDateEdit *>(dateEditor);
    if (!date)
        return;
    // The minimum is used up as the blank mark, so the earliest date that counts as a date is
    // 1900-01-02.
    date->setMinimumDate(QDate(1900, 1, 1));
    // One space and not an empty text, because an empty special value text switches the feature
    // off.
    date->setSpecialValueText(QStringLiteral(" "));
    date->setDisplayFormat(isoDate);
    date->setDate(date->minimumDate());
}
