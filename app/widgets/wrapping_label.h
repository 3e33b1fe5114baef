#pragma once

#include <QWidget>

// A read-only text that wraps at word boundaries and, where a word is wider than the room, inside
// the word: however long a word without spaces, it never makes its column wider. Its height
// follows its width.
class WrappingLabel : public QWidget
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
};
