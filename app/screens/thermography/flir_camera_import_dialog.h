#pragma once

#include "services/thermal/flir_camera.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class BusySpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class FlirCameraTile;
class FlirCameraTileGrid;

// Fetches pictures from a FLIR camera over Wi-Fi: finds the camera (the address used last time,
// a scan, or a typed address), lists its images, downloads them six at a time as thumbnails and
// answers the local paths of the chosen ones, in the camera's order. Stores nothing itself.
class FlirCameraImportDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Phase { searching, choosing, loading, browsing, failed };

    FlirCameraImportDialog(QWidget *context, bool multiSelect = true);
    ~FlirCameraImportDialog() override;

    // Opens the dialog modally over the context; the chosen pictures' local paths, or nothing
    // when it was closed without importing.
    static std::optional<QStringList> pick(QWidget *context, bool multiSelect = true);

    Phase phase() const { return m_phase; }
    const QString &errorText() const { return m_error; }
    // The paths chosen by "Importeren"; nothing before or without it.
    const std::optional<QStringList> &paths() const { return m_paths; }
    bool batchRunning() const { return m_batch != nullptr; }
    const QStringList &selection() const { return m_selected; }
    QList<FlirCameraTile *> tiles() const;
    // The parts a user (and a test) operates.
    QLineEdit *addressField() const { return m_address; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *rescanButton() const { return m_rescan; }
    QPushButton *otherCameraButton() const { return m_otherCamera; }
    QPushButton *moreButton() const { return m_more; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QList<QPushButton *> cameraEntries() const { return m_cameraEntries; }
    QLabel *footerText() const { return m_footerText; }
    QLabel *subtitle() const { return m_subtitle; }
    QLabel *bodyText() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _start();
    void _scan();
    void _open(const QString &ip, const QString &name, bool fallBackToScan,
               std::function<void(bool)> answered = {});
    void _fail(const QString &message);
    void _pump();
    void _toggle(const QString &ref);
    void _import();
    void _cancelBatch();
    void _refresh();
    void _rebuildGrid();
    void _rebuildCameraList();
    void _connectTyped();
    bool _shown() const { return !m_closed; }

    bool m_multiSelect;
    bool m_closed = false;
    bool m_started = false;
    Phase m_phase = Phase::searching;
    QString m_error;
    QList<FlirNetworkCamera> m_cameras;
    std::optional<QString> m_ip;
    std::optional<QString> m_name;
    QList<FlirCameraFile> m_files;
    int m_shown = 24;
    QHash<QString, QString> m_downloaded;
    QSet<QString> m_failed;
    QStringList m_selected;
    std::optional<QString> m_folder;
    FlirCameraDownloadJob *m_batch = nullptr;
    QStringList m_batchRefs;
    std::optional<QStringList> m_paths;

    QLabel *m_subtitle = nullptr;
    QPushButton *m_otherCamera = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_busyPage = nullptr;
    QLabel *m_busyText = nullptr;
    QWidget *m_connectPage = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_noCameraLabel = nullptr;
    QVBoxLayout *m_cameraList = nullptr;
    QList<QPushButton *> m_cameraEntries;
    QLineEdit *m_address = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_rescan = nullptr;
    QWidget *m_gridPage = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QScrollArea *m_gridScroll = nullptr;
    FlirCameraTileGrid *m_grid = nullptr;
    QPushButton *m_more = nullptr;
    QLabel *m_footerText = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_import = nullptr;
};

// One picture of the camera: its thumbnail (or a spinner before, a broken image after a failed
// download), its name and time, and the selection frame.
class FlirCameraTile : public QWidget
{
    Q_OBJECT

public:
    FlirCameraTile(const FlirCameraFile &file, QWidget *parent = nullptr);

    const FlirCameraFile &file() const { return m_file; }
    void setState(bool downloaded, bool failed, bool selected);
    void setImage(const QImage &image);
    bool isDownloaded() const { return m_downloaded; }
    bool isFailed() const { return m_failed; }
    bool isSelected() const { return m_selected; }
    bool hasImage() const { return !m_image.isNull(); }
    // "dd-MM-yyyy HH:mm", empty without a time.
    static QString timeText(const std::optional<QDateTime> &time);

signals:
    void tapped();
    void doubleTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    FlirCameraFile m_file;
    QImage m_image;
    BusySpinner *m_spinner;
    bool m_downloaded = false;
    bool m_failed = false;
    bool m_selected = false;
};

// Lays the tiles out in rows: at most 200 px wide, 8 px apart, width to height 0.9.
class FlirCameraTileGrid : public QWidget
{
    Q_OBJECT

public:
    explicit FlirCameraTileGrid(QWidget *parent = nullptr) : QWidget(parent) {}
    void setTiles(const QList<FlirCameraTile *> &tiles);
    const QList<FlirCameraTile *> &tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();
    QList<FlirCameraTile *> m_tiles;
};
