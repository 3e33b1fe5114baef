#pragma once

#include "models/title_page.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>

class DraggableResizableItem;
class QLabel;
class QToolButton;

// The report's title page as a page of A4 proportions: the company's background fills it and
// the eight blocks (title, subtitle, date, code, project, photo, address, ZADUR logo) lie on it
// as tinted boxes at their geometry. A block is moved by dragging it and resized by dragging
// the handle on its bottom-right corner; each finished drag hands the owner a copy of the
// current title page with that one block's geometry changed. The owner stores it and passes
// it back; the lock belongs to the owner as well.
//
// A card: a header (caption, lock button, expand indicator; a tap on it collapses or expands
// the page), the page canvas and a row of hints under it.
class TitlePagePreview : public QFrame
{
    Q_OBJECT
public:
    enum class Block { Title, Subtitle, Date, Code, Project, Photo, Address, Logo };
    static constexpr int kBlockCount = 8;

    // Centre and size as fractions of the page.
    struct Geometry
    {
        double x = 0, y = 0, w = 0, h = 0;
    };

    TitlePagePreview(const TitlePage &titlePage, const QString &titleText, const QString &subtitleText,
                     const std::optional<QString> &backgroundPath,
                     const std::optional<QString> &zadurLogoPath, const QString &addressText, bool locked,
                     std::function<void()> onToggleLock, std::function<void(const TitlePage &)> onChanged,
                     QWidget *parent = nullptr);

    // A new title page from the owner: each block whose four values differ from those of the
    // previous one (exactly; NaN differs) takes the new values; the others keep their working
    // values, so a block being dragged is not disturbed. Texts and the photo follow at once.
    void setTitlePage(const TitlePage &titlePage);
    void setLocked(bool locked);
    void setBackgroundPath(const std::optional<QString> &path);
    // Without a path the ZADUR block is not shown; an empty path shows its placeholder.
    void setZadurLogoPath(const std::optional<QString> &path);

    const TitlePage &titlePage() const { return m_titlePage; }
    bool isLocked() const { return m_locked; }
    bool isExpanded() const { return m_expanded; }
    // The working geometry of a block (what is drawn).
    Geometry geometry(Block block) const { return m_geometry[size_t(block)]; }
    // The item of a block; null for the ZADUR block while it is not shown.
    DraggableResizableItem *item(Block block) const;
    // The one line or the text that a block's box shows.
    QString blockText(Block block) const;
    QString caption() const;
    QWidget *header() const { return m_header; }
    QToolButton *lockButton() const { return m_lockButton; }
    QWidget *canvas() const { return m_canvas; }
    QWidget *hintRow() const { return m_hints; }

    // Geometry of a block read from and written into a title page.
    static Geometry geometryOf(const TitlePage &page, Block block);
    static TitlePage withGeometry(const TitlePage &page, Block block, const Geometry &g);

private:
    class Canvas;
    friend class Canvas;

    void _syncFromWidget();
    void _layoutBlocks();
    void _placeBlock(Block block);
    void _onMove(Block block, double dx, double dy);
    void _onResize(Block block, double dx, double dy);
    void _saveBlock(Block block);
    void _toggleExpanded();
    void _updateHeader();
    void _updateTexts();

    TitlePage m_titlePage;
    QString m_titleText;
    QString m_subtitleText;
    std::optional<QString> m_backgroundPath;
    std::optional<QString> m_zadurLogoPath;
    QString m_addressText;
    bool m_locked;
    std::function<void()> m_onToggleLock;
    std::function<void(const TitlePage &)> m_onChanged;

    // The 32 working values, four per block.
    std::array<Geometry, kBlockCount> m_geometry{};
    bool m_expanded = true;

    QWidget *m_header = nullptr;
    QLabel *m_caption = nullptr;
    QToolButton *m_lockButton = nullptr;
    QLabel *m_expandIndicator = nullptr;
    QWidget *m_holder = nullptr;
    QWidget *m_canvas = nullptr;
    QWidget *m_background = nullptr;
    QWidget *m_hints = nullptr;
    std::array<DraggableResizableItem *, kBlockCount> m_items{};
};
