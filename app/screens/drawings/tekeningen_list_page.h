#pragma once

#include "models/tekening.h"
#include "screens/screen_services.h"

#include <QWidget>
#include <vector>

class AppBar;
class CardListBody;
class DatabaseService;
class FloatingActionButton;
class QStackedWidget;
class QVBoxLayout;

// The drawings of one inspection (floor plans, single-line drawings; a PDF or an image). Adds a
// drawing by copying the chosen file into the shared folder "tekeningen", renames and deletes
// drawings, and opens a drawing on its pin page.
class TekeningenListPage : public QWidget
{
    Q_OBJECT

public:
    TekeningenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    const std::vector<Tekening> &tekeningen() const { return m_tekeningen; }
    bool isLoading() const { return m_loading; }
    QWidget *emptyView() const;
    FloatingActionButton *addButton() const { return m_fab; }
    // The cards in list order.
    QList<QWidget *> cards() const;

    void _pickAndAdd();
    void _renameTekening(const Tekening &tekening);
    void _deleteTekening(const Tekening &tekening);
    void _openTekening(const Tekening &tekening);

private:
    void _load(std::optional<qint64> openAfter = std::nullopt);

    qint64 m_inspectionId;
    ScreenServices m_services;
    DatabaseService &m_db;
    bool m_loading = true;
    std::vector<Tekening> m_tekeningen;
    AppBar *m_appBar = nullptr;
    CardListBody *m_body = nullptr;
    FloatingActionButton *m_fab = nullptr;
};
