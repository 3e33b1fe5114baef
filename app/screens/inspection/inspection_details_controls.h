#pragma once

// The controls of the inspection details page that no other screen uses: the year field with
// its year wheel, the multiple choice with its dialog, the method sub-section and the table cell
// of the sampling tables.

#include "widgets/custom_text_field.h"
#include "widgets/flow_layout.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QToolButton;

// A group of options of a multiple choice; an empty header shows none.
struct OptionGroup
{
    QString header;
    QStringList items;
};

// A turning wheel of years: the middle row is the selected year, shown bold in the accent colour
// on a light band. Turned with the mouse wheel, by dragging, by clicking a row or with the arrow,
// page and Home/End keys.
class YearWheel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    static constexpr int wheelHeight = 200;

    YearWheel(int first, int last, int value, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    int first() const { return m_first; }
    int last() const { return m_last; }
    QSize sizeHint() const override { return {160, wheelHeight}; }

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_first;
    int m_last;
    int m_value;
    int m_wheelRest = 0;
    int m_pressY = -1;
    int m_pressValue = 0;
    bool m_dragged = false;
};

// "Kies bouwjaar": the years from 1900 to this year on a wheel.
class BouwjaarPickerDialog : public QDialog
{
    Q_OBJECT
public:
    BouwjaarPickerDialog(int first, int last, int start, QWidget *parent = nullptr);
    YearWheel *wheel() const { return m_wheel; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    YearWheel *m_wheel;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The year of construction: at most 4 characters, with a button that opens the year wheel.
class BouwjaarField : public QWidget
{
    Q_OBJECT
public:
    BouwjaarField(std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    CustomTextField *field() const { return m_field; }
    QToolButton *pickButton() const { return m_pick; }

    // The wheel's range and starting year for a field text: 1900 to this year, starting at the
    // text's year held in that range, or at this year when the text is no year.
    static int startYear(const QString &text, int currentYear);
    void _pickYear();

private:
    std::function<void(const QString &)> m_onChanged;
    CustomTextField *m_field;
    QToolButton *m_pick;
};

// The choice of several texts from groups of options: a box that shows how many are chosen and
// opens the dialog, and a chip per chosen text with a button that removes it.
class MultiSelectField : public QWidget
{
    Q_OBJECT
public:
    MultiSelectField(const QString &label, std::vector<OptionGroup> groups,
                     std::function<void(const QStringList &)> onChanged, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    const QStringList &selected() const { return m_selected; }
    // Shows the selection; does not report it.
    void setSelected(const QStringList &selected);

    QWidget *box() const { return m_box; }
    QString boxText() const;
    // The chips shown, in selection order: their texts and their remove buttons.
    QStringList chipTexts() const;
    QToolButton *chipRemoveButton(int index) const;

    void _openDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _rebuildChips();

    QString m_label;
    std::vector<OptionGroup> m_groups;
    std::function<void(const QStringList &)> m_onChanged;
    QStringList m_selected;
    QWidget *m_box;
    QLabel *m_boxText;
    QWidget *m_chips;
    FlowLayout *m_chipLayout;
    QList<QToolButton *> m_chipButtons;
    QStringList m_chipTexts;
};

// The dialog of a multiple choice: a check box per option under the group headings.
class MultiSelectDialog : public QDialog
{
    Q_OBJECT
public:
    MultiSelectDialog(const QString &label, const std::vector<OptionGroup> &groups,
                      const QStringList &selected, QWidget *parent = nullptr);

    const QStringList &selected() const { return _selected; }
    QCheckBox *checkBox(const QString &option) const;
    QList<QCheckBox *> checkBoxes() const { return m_boxes; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void _toggle(const QString &option);

private:
    QStringList _selected;
    QList<QCheckBox *> m_boxes;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// A method text: its title in small accent-coloured letters above a six-line text field.
class MethodeSubSection : public QWidget
{
    Q_OBJECT
public:
    MethodeSubSection(const QString &title, std::function<void(const QString &)> onChanged,
                      QWidget *parent = nullptr);
    CustomTextField *field() const { return m_field; }

private:
    CustomTextField *m_field;
};

// One cell of the sampling tables: size 13, normal or semi-bold.
class TCell : public QLabel
{
    Q_OBJECT
public:
    TCell(const QString &text, bool bold, QWidget *parent = nullptr);
};
