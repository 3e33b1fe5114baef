#pragma once

#include "models/tekening.h"
#include "screens/screen_services.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <optional>
#include <vector>

class AppBar;
class Stores;
class PinConfigDialog;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TekeningCanvas;
class ZoomPanView;

// The drawing as the page loads it: upright pixels for the screen and its size in pixels (for a
// PDF twice its first page's size in points). Throws AppException with the reason on failure.
struct TekeningBeeld
{
    QImage image;
    QSize size;
};
TekeningBeeld laadTekeningBeeld(const Tekening &tekening);

// One drawing of an inspection (a PDF's first page or an image) in a zoom-and-pan view with
// numbered, coloured pins. Pins are placed by tapping in placing mode, selected in navigation
// mode, edited in the pin dialog and deleted; every change is written at once.
class TekeningDetailPage : public QWidget
{
    Q_OBJECT

public:
    TekeningDetailPage(const Tekening &tekening, ScreenServices services, QWidget *parent = nullptr);
    ~TekeningDetailPage() override;

    // The display size of an image in the available area: as large as fits, aspect kept; W×H
    // (400 for a zero side) when the image or the area is empty.
    static QSizeF _calcDisplaySize(const QSize &image, double width, double height);
    // The pin under p (drawing coordinates at display size w×h): the last within 18 px, or none.
    static std::optional<int> hitPin(const std::vector<TekeningPin> &pins, const QPointF &p, double w,
                                     double h);
    // The text under a pin's type in the list.
    static QString _pinDescription(const TekeningPin &pin);

    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_error; }
    QSize imageSize() const { return m_imageSize; }
    const std::vector<TekeningPin> &pins() const { return m_pins; }
    bool placingMode() const { return m_placing; }
    // The selected pin's index in the list, or none.
    std::optional<int> selectedIndex() const;
    QString currentKleur() const { return m_kleur; }
    ZoomPanView *view() const { return m_view; }
    // The drawing's rectangle in the view's content coordinates.
    QRectF drawingRect() const;
    QToolButton *modeButton() const { return m_modeButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QWidget *pinList() const { return m_pinList; }
    QWidget *colourButton(const QString &code) const;
    // The dialog while it is open.
    PinConfigDialog *openDialog() const;

    void _handleTap(const QPointF &p, const QSizeF &displaySize);
    void _showPinDialog(std::optional<int> existingIndex = std::nullopt,
                        std::optional<double> newX = std::nullopt, std::optional<double> newY = std::nullopt);
    void _deletePin(int index);
    void setPlacingMode(bool placing);

signals:
    void loaded();
    void pinsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _buildUi();
    void _loadData();
    void _reloadPins();
    void _sync();
    void _buildPinList();
    void _select(std::optional<qint64> pinId);

    Tekening m_tekening;
    ScreenServices m_services;
    Stores &m_db;
    bool m_loading = true;
    QString m_error;
    QImage m_image;
    QSize m_imageSize;
    std::vector<TekeningPin> m_pins;
    std::optional<qint64> m_selectedId;
    bool m_placing = false;
    QString m_kleur = QStringLiteral("Gr");
    QPointer<PinConfigDialog> m_dialog;

    AppBar *m_appBar = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_modeButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_modeBar = nullptr;
    QLabel *m_modeIcon = nullptr;
    QLabel *m_modeText = nullptr;
    QWidget *m_kleurPicker = nullptr;
    TekeningCanvas *m_canvas = nullptr;
    ZoomPanView *m_view = nullptr;
    QWidget *m_pinList = nullptr;
    QVBoxLayout *m_pinRows = nullptr;
    QLabel *m_pinHeading = nullptr;

    friend class TekeningCanvas;
};
