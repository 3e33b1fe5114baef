#pragma once

#include <QWidget>

class QLabel;

// The title above a group of fields, with an optional control at its right end.
class SectionHeader : public QWidget
{
    Q_OBJECT
public:
    // The header takes ownership of `trailing`.
    explicit SectionHeader(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QWidget *trailing() const { return m_trailing; }

private:
    QLabel *m_title = nullptr;
    QWidget *m_trailing = nullptr;
};
