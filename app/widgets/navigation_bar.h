#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

// The sections that have an item of their own in the navigation bar.
enum class NavSection {
    switchboards,
    solar,
    noodverlichting,
    defects,
    thermografie,
};

// The pages the bar's items lead to.
enum class NavTarget {
    home,
    inspectionMenu,
    switchboardsList,
    solarInstallationsList,
    noodverlichtingList,
    defectsList,
    thermografieList,
    herstelOverview,
    tekeningenList,
};

// The strip of shortcuts under the app bar of the inspection menu, the inspection details page
// and the module list and detail screens: back to the inspection list, to the inspection menu or
// to another module of the same inspection. The item of the current section is left out. Keeps no
// state; its labels are the same in both languages.
class InspectionNavBar : public QFrame
{
    Q_OBJECT

public:
    InspectionNavBar(qint64 inspectionId, bool showMenuButton, std::optional<NavSection> current,
                     bool isBrandmeld, QWidget *parent = nullptr);

    // Makes the page of a target (the inspection id is ignored for home) for the bar it is tapped
    // in, or nothing. The bar knows no screen: the screens set this once, when they are loaded.
    using PageFactory = std::function<QWidget *(NavTarget target, qint64 inspectionId, const QWidget *bar)>;
    static void setPageFactory(PageFactory factory);

    qint64 inspectionId() const { return m_inspectionId; }
    // The labels of the items shown, left to right.
    QStringList itemLabels() const;
    // The item with the given label, or null when it is not shown.
    QToolButton *item(const QString &label) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *_btn(const QString &icon, const QString &label, const std::function<void()> &onTap);
    // Pushes the page on top of the stack without waiting for it.
    void open(NavTarget target);

    qint64 m_inspectionId;
    QHBoxLayout *m_row;
    QScrollArea *m_scroll;
    QList<QToolButton *> m_items;
};
