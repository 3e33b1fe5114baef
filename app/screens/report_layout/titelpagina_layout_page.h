#pragma once

#include "models/company_details.h"
#include "models/title_page.h"
#include "widgets/title_page_preview.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class Stores;
class PositionSizeRow;
class QStackedWidget;
class QToolButton;

// The company's title-page layout: where the eight blocks of the report's title page lie, for
// every inspection. The blocks are dragged and resized on a preview of the page or typed as
// edges and sizes in percent; each change is stored at once, and the next report follows.
// Restoring puts every block back where a fresh installation has it.
class TitelpaginaLayoutPage : public QWidget
{
    Q_OBJECT
public:
    explicit TitelpaginaLayoutPage(Stores &database, QWidget *parent = nullptr);

    bool isLoading() const { return !m_layoutDefaults.has_value(); }
    const std::optional<TitlePage> &layoutDefaults() const { return m_layoutDefaults; }
    bool isLocked() const { return m_locked; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *restoreAction() const { return m_restore; }
    TitlePagePreview *preview() const { return m_preview; }
    // The header of the collapsible "Positie & afmetingen" section, and what it opens.
    QToolButton *sectionHeader() const { return m_sectionHeader; }
    QWidget *sectionContent() const { return m_sectionContent; }
    // The rows in their order: Titel, Subtitel, Foto, Inspectiedatum, Identificatiecode,
    // Projectnummer, Inspectieadres, Logo (ZADUR).
    const std::vector<PositionSizeRow *> &rows() const { return m_rows; }

    // Reads the layout and the company details and shows them; a failing read leaves the page
    // on its progress indicator.
    void _load();
    // Stores the layout; once stored it is what the preview and the rows show.
    void _save(const TitlePage &layout);
    // Asks, then restores the built-in layout.
    void _herstel();

private:
    void _build();
    PositionSizeRow *_rij(const QString &label, TitlePagePreview::Block block);
    void _toggleLock();
    void _toggleSection();

    Stores &m_db;
    std::optional<TitlePage> m_layoutDefaults;
    std::optional<CompanyDetails> m_company;
    bool m_locked = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_restore = nullptr;
    QStackedWidget *m_body = nullptr;
    TitlePagePreview *m_preview = nullptr;
    QToolButton *m_sectionHeader = nullptr;
    QWidget *m_sectionContent = nullptr;
    std::vector<PositionSizeRow *> m_rows;
    std::vector<TitlePagePreview::Block> m_rowBlocks;
};
