#pragma once

#include "models/pdf_opmaak.h"

#include <QWidget>

#include <map>
#include <vector>

class AppBar;
class Stores;
class DraggableResizableItem;
class PdfLayoutDef;
class PositionSizeRow;
class QCheckBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

// One free block layout of the report (the two pages of the dangerous-situation notice or the
// block of one defect): whether the report draws it freely ("Vrije layout"), and where each
// block lies, how large it is and whether it is shown. Blocks are dragged and resized on a
// scaled picture of the page or area, or typed as edges and sizes in percent. Changes are
// stored 300 ms after the last one, at the end of a drag, and when the page closes.
class PdfLayoutEditorPage : public QWidget
{
    Q_OBJECT
public:
    PdfLayoutEditorPage(const QString &layoutSleutel, Stores &database, QWidget *parent = nullptr);
    ~PdfLayoutEditorPage() override;

    const QString &layoutSleutel() const { return m_sleutel; }
    bool isLoading() const { return m_laden; }
    const PdfOpmaak &opmaak() const { return m_opmaak; }
    bool isSavePending() const;
    const QString &selected() const { return m_geselecteerd; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *restoreAction() const { return m_herstelActie; }
    QCheckBox *freeSwitch() const { return m_vrijSchakelaar; }
    QLabel *freeNote() const { return m_vrijUitleg; }
    // Below the canvas: what of the free layout will not print as placed (hidden when all will).
    QLabel *warning() const { return m_waarschuwing; }
    QWidget *canvas() const { return m_canvas; }
    // The page or area on the canvas, in pixels, from the canvas's top-left corner.
    QSize canvasSize() const { return m_canvasMaat; }
    DraggableResizableItem *item(const QString &blok) const;
    QFrame *card(const QString &blok) const;
    QCheckBox *visibleSwitch(const QString &blok) const;
    PositionSizeRow *positionRow(const QString &blok) const;

    // The position of a block widened to at least 0.04 × 0.03 (at most the whole area) and moved
    // inside the area; its visibility stays.
    static PdfBlokPositie _binnen(const PdfBlokPositie &positie);
    // A resize by a fraction of the area: the top-left corner stays, the size stays within
    // 0.04 × 0.03 and the area's right and bottom edge. A block that lies so far right or down
    // that no width or height of that minimum fits is first brought inside with _binnen.
    static PdfBlokPositie _vergroot(const PdfBlokPositie &positie, double dw, double dh);
    // The warnings about a layout's visible blocks, in definition order: each block that reaches
    // past the edge of the area (cut off there), and each pair of blocks that overlap (the later
    // one covers the earlier).
    static QStringList _waarschuwingen(const PdfLayoutDef &layout, const PdfOpmaak &opmaak);

    // Writes the settings now when a save is waiting.
    void _slaOpNu();
    void _herstel();
    void _zetVrij(bool aan);

private:
    struct Blok
    {
        QString sleutel;
        QString label;
        DraggableResizableItem *item = nullptr;
        QWidget *vak = nullptr;
        QFrame *kaart = nullptr;
        QCheckBox *zichtbaar = nullptr;
        PositionSizeRow *rij = nullptr;
    };

    void _load();
    void _build();
    void _canvas(QWidget *parent);
    QFrame *_blokRij(Blok &blok, QWidget *parent);
    PdfBlokPositie _pos(const QString &blok) const;
    bool _vrij() const;
    void _zet(const QString &blok, const PdfBlokPositie &positie, bool opslaan = true);
    void _bewaar();
    void _toon();

    Stores &m_db;
    QString m_sleutel;
    const PdfLayoutDef *m_layout = nullptr;
    PdfOpmaak m_opmaak;
    bool m_laden = true;
    QTimer *m_timer = nullptr;
    QString m_geselecteerd;

    AppBar *m_appBar = nullptr;
    QToolButton *m_herstelActie = nullptr;
    QStackedWidget *m_body = nullptr;
    QCheckBox *m_vrijSchakelaar = nullptr;
    QLabel *m_vrijUitleg = nullptr;
    QLabel *m_waarschuwing = nullptr;
    QWidget *m_canvas = nullptr;
    QSize m_canvasMaat;
    std::vector<Blok> m_blokken;
};
