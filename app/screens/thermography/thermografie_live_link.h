#pragma once

#include "services/thermal/flir_camera.h"

#include <QPointer>
#include <QQueue>
#include <QWidget>

#include <functional>
#include <optional>

class BusySpinner;
class QLabel;
class QPushButton;
class QStackedWidget;

// The live link of the thermography list to one FLIR camera: while it is on, every picture the
// camera takes becomes a new thermogram within seconds, and "Opname maken" has the camera take
// one. The widget is the link's status bar, shown under the navigation bar while the link is on.
class ThermografieLiveLink : public QWidget
{
    Q_OBJECT

public:
    enum class Status { off, searching, connecting, listening, reconnecting };

    // What the link needs of its list page.
    struct Host
    {
        // Imports the picture as a new thermogram; done gets its id and the import's message.
        std::function<void(const QString &path,
                           std::function<void(std::optional<qint64>, std::optional<QString>)> done)>
            importAsNew;
        std::function<void(std::optional<qint64>)> selectInSplitView;
    };

    // The dialog asking for a camera address when none was found: the trimmed text, or nothing.
    using AddressDialog = std::function<std::optional<QString>(QWidget *context)>;

    ThermografieLiveLink(Host host, QWidget *page);
    ~ThermografieLiveLink() override;

    static void setAddressDialog(AddressDialog dialog);
    // "Geen camera gevonden": the built-in address dialog.
    static std::optional<QString> askCameraIp(QWidget *context);

    Status status() const { return m_status; }
    int addedCount() const { return m_added; }
    bool snapshotPending() const { return m_snapshotPending; }
    std::optional<QString> cameraLabel() const { return m_cameraLabel; }
    QLabel *statusText() const { return m_text; }
    QPushButton *snapshotButton() const { return m_snapshot; }
    QPushButton *stopButton() const { return m_stop; }
    FlirCameraWatch *watch() const { return m_watch; }

    void start();
    void stop();
    void snapshot();

    // The status text of a status, with the camera label.
    static QString statusTextFor(Status status, const std::optional<QString> &cameraLabel);

signals:
    void statusChanged(Status status);

private:
    struct Found
    {
        QString ip;
        std::optional<QString> name;
    };
    void _afterScan(std::optional<Found> found);
    void _startWatch(const Found &found);
    void _onWatchEvent(const FlirWatchEvent &event);
    void _importLive(const QString &path, const std::optional<QString> &name);
    void _importNext();
    void _showSnack(const QString &text, bool error = false);
    void _setStatus(Status status);
    void _refresh();

    Host m_host;
    QWidget *m_page;
    Status m_status = Status::off;
    std::optional<QString> m_cameraLabel;
    int m_added = 0;
    bool m_snapshotPending = false;
    QPointer<FlirCameraWatch> m_watch;
    QMetaObject::Connection m_subscription;
    // The pictures still to import, in the order of their events; one runs at a time.
    QQueue<std::pair<QString, std::optional<QString>>> m_queue;
    bool m_importing = false;
    // Bumped by every start and stop, so a search that ends after "Stoppen" knows it is stale.
    int m_generation = 0;

    QStackedWidget *m_indicator = nullptr;
    QLabel *m_icon = nullptr;
    BusySpinner *m_spinner = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_snapshot = nullptr;
    BusySpinner *m_snapshotSpinner = nullptr;
    QPushButton *m_stop = nullptr;
};
