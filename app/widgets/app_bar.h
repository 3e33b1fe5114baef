#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of a page: a back button when the page can go back, the title
// (centred unless the page asks otherwise), an optional subtitle under it, and actions at
// the right. Elevation 1: a soft shadow under the bar. Escape and Alt+Left press the back
// button while it shows.
class AppBar : public QFrame
{
    Q_OBJECT

public:
    explicit AppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setSubtitle(const QString &subtitle); // hidden when empty
    void setTitleCentered(bool centered);

    // Adds a widget at the right end, after the ones added before.
    void addActionWidget(QWidget *widget);
    // Adds an icon button with a tooltip; answers it so the page can connect it.
    QToolButton *addIconAction(const QIcon &icon, const QString &toolTip);

    // Shown by default whenever the page's navigator can pop; a click pops the page.
    void setBackButtonVisible(bool visible);
    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void backClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _updateBackButton();

    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_titleBlock;
    QHBoxLayout *m_layout;
    QHBoxLayout *m_actions;
    bool m_centered = true;
    bool m_backForced = false;
    bool m_backVisible = true;
};
