#pragma once

#include <QWidget>

#include <array>
#include <functional>

class OutlinedFrame;
class QLabel;
class QLineEdit;

// The position and size of one block on a report page, typed in percent of the page: a caption
// and the four fields "X %" (left edge), "Y %" (top edge), "B %" (width) and "H %" (height).
// The owner keeps the block as centre and size fractions; the row converts both ways, clamps
// what is typed and reports each edit that leaves four numbers. It stores nothing itself: the
// owner stores the values and passes them back with setValues.
class PositionSizeRow : public QWidget
{
    Q_OBJECT
public:
    // Centre x, centre y, width and height, as fractions of the page.
    using ChangedHandler = std::function<void(double x, double y, double w, double h)>;

    PositionSizeRow(const QString &label, double x, double y, double w, double h, bool locked,
                    ChangedHandler onChanged, QWidget *parent = nullptr);
    ~PositionSizeRow() override;

    // New values from the owner: the horizontal fields are rewritten when x or w changed, the
    // vertical ones when y or h changed (exact comparison, NaN counts as changed); a field whose
    // pair stayed keeps its text as typed. The field that the user is typing in is rewritten
    // only when the keyboard leaves it, so that what is being typed is not replaced midway.
    void setValues(double x, double y, double w, double h);
    // Locked: the four fields are disabled; they still follow setValues.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    QString label() const;
    QLabel *labelWidget() const { return m_label; }
    QLineEdit *xField() const { return m_fields[0]; }
    QLineEdit *yField() const { return m_fields[1]; }
    QLineEdit *wField() const { return m_fields[2]; }
    QLineEdit *hField() const { return m_fields[3]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _apply();
    void _write(size_t field, double fraction);
    void _flushPending(size_t field);
    double _formatted(size_t field) const;
    void _writeHorizontal();
    void _writeVertical();
    void _styleLabel();

    QLabel *m_label = nullptr;
    std::array<QLineEdit *, 4> m_fields{};
    std::array<OutlinedFrame *, 4> m_frames{};
    std::array<bool, 4> m_pending{};
    double m_x, m_y, m_w, m_h;
    bool m_locked;
    ChangedHandler m_onChanged;
};
