#pragma once

#include "models/thermogram.h"
#include "screens/screen_services.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class Stores;

// What the photo and defect actions of the thermogram editor use of the editor's state: its
// held record, its state changes, its save, its busy flag and its messages. The editor fills
// these; the optional ones have plain defaults (snack bar, confirmation dialog, deletion inside
// the photos folder).
struct ThermogramViewHooks
{
    // The editor; the actions check it still lives after every wait and show their dialogs and
    // messages over it.
    QPointer<QWidget> view;
    // The held record, none before it is loaded.
    std::function<std::optional<Thermogram>()> record;
    // One state change: hold this record and build again.
    std::function<void(const Thermogram &)> hold;
    // Writes the fields as shown with the held record (the editor's save); done when it returns.
    std::function<void()> save;
    std::function<void(bool)> setBusy;
    // The editor's change callback, run with every record these actions store; may be empty.
    std::function<void(const Thermogram &)> changed;

    std::function<void(const QString &)> showMessage;
    std::function<bool(const QString &title, const QString &text)> confirmRemove;
    std::function<void(const QStringList &paths)> deleteFiles;
};

// The actions behind the photo panel: a new photo from the slot, the annotation editor on an
// in-memory store written back when it closes, removing the photo, and taking the photo out of
// the radiometric image. A new, removed or extracted photo never keeps the old annotations.
class ThermogramPhotoActions
{
public:
    ThermogramPhotoActions(ThermogramViewHooks hooks, ScreenServices services);

    // The message of a radiometric image without a visual photo.
    static QString noPhotoMessage();

    void _onPhotoChanged(const QString &path);
    void _openAnnotations();
    void _removePhoto();
    void _onExtractPhotoPressed();
    void _extractPhoto();

    const ThermogramViewHooks &hooks() const { return m_hooks; }

private:
    bool alive() const { return !m_hooks.view.isNull(); }
    std::optional<Thermogram> held() const;
    void showMessage(const QString &text) const;

    ThermogramViewHooks m_hooks;
    ScreenServices m_services;
    Stores &m_db;
};
