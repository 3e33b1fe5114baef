#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

// A row of form fields side by side, their widths in proportion to their stretch factors. When
// the row is too narrow for every field's label to show whole, the fields wrap onto further
// lines, each line again in proportion: a narrow window shows "Beschermingsgraad omhulsel", not
// "Beschermings…".
class FittingFieldRow : public QWidget
{
    Q_OBJECT
public:
    explicit FittingFieldRow(QWidget *parent = nullptr, int spacing = 8);

    // Takes the widgets of a filled row, with their stretch factors, and deletes the row.
    static FittingFieldRow *takeOver(QHBoxLayout *row, QWidget *parent);

    void addField(QWidget *field, int stretch = 1);
    // The fields of each line, as placed now.
    QList<QList<QWidget *>> lines() const;
    // The width a field needs for its label and its input to show whole.
    static int neededWidth(const QWidget *field);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Field
    {
        QWidget *widget;
        int stretch;
    };
    QList<int> _breaks(int width) const;
    void _arrange(int width);

    QVBoxLayout *m_column;
    QList<Field> m_fields;
    QList<int> m_breaks; // the index of the first field of each line after the first
    int m_spacing;
};
