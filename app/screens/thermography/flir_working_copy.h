#pragma once

#include "services/thermal/flir_max_areas.h"

#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcFlirEditor)

// The thermal image editor's files: the working copy of the source in the private temporary
// folder with its side files, and the pictures rendered of it. Every command of the editor runs
// on the copy; saving writes the copy and its side files back over the source, and what the
// editor made in the temporary folder goes when it closes.
class FlirWorkingCopy
{
public:
    // A working copy for the source, named after the moment it is made; nothing is copied yet.
    explicit FlirWorkingCopy(const QString &source);

    // Copies the source and its side files; answers why that failed, empty when it went through.
    QString open();

    const QString &source() const { return m_source; }
    const QString &stamp() const { return m_stamp; }
    const QString &path() const { return m_path; }
    // The pictures rendered so far (also those still being drawn).
    const QStringList &tempFiles() const { return m_tempFiles; }
    // The path of the next rendered picture, counted among the temporary files.
    QString nextRenderPath();
    // Every file the editor may have left: the copy, its side files and the rendered pictures.
    QStringList leftovers() const;
    // Whether the source lies in the application's photo folder.
    bool insidePhotosFolder() const;

    // The measurement areas stored beside the copy, by the pixel of their spot.
    QMap<QPair<qint64, qint64>, QRectF> loadMaxAreas() const;
    // Stores the measurement areas beside the copy, then writes the copy and its side files back
    // over the source. Throws the Dutch cause on failure.
    void writeBack(const QList<FlirMaxArea> &areas) const;
    // Removes the copy, its side files and the rendered pictures.
    void cleanUp() const;

    // The working copy for a source: "<temp>/flir_editor_work_<stamp>" + the source's extension
    // (from its file name; ".jpg" when the name has none).
    static QString _workingPathFor(const QString &sourcePath, const QString &tempDir, const QString &stamp);
    // Removes what editors of an earlier run left in the temporary folder (working copies with
    // their side files, rendered pictures): a session that was killed could not clean up. Run at
    // start-up, while no editor is open. Answers how many files went.
    static int removeLeftovers(const QString &tempDir);
    // Removes each file and the ".ppm" the tool may have drawn beside it, where they exist.
    static void removeFiles(const QStringList &files);

private:
    QString m_source;
    QString m_stamp;
    QString m_path;
    QStringList m_tempFiles;
    int m_renderSeq = 0;
};
