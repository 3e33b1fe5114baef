#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The stand-in thermal-camera tool (tests/peers/fake_irbridge.sh) in a folder of its own, named by
// IRBRIDGE_PATH while the object lives. Each setter writes the file the script reads on its
// next run; calls() gives the arguments of every run so far.
class FakeIrbridge
{
public:
    FakeIrbridge();
    ~FakeIrbridge();
    FakeIrbridge(const FakeIrbridge &) = delete;
    FakeIrbridge &operator=(const FakeIrbridge &) = delete;

    bool ok() const { return m_ok; }
    QString toolPath() const;
    void setStdout(const QByteArray &text);
    void setStderr(const QByteArray &text);
    void setExitCode(int code);
    void setDelaySeconds(int seconds);
    // The PPM the picture commands write; empty removes it.
    void setPpm(const QByteArray &bytes);
    QList<QStringList> calls() const;

    // A P6 picture with a comment line; pixels as given.
    static QByteArray ppm(int width, int height, const QByteArray &pixels, int maxValue = 255);

private:
    void writeControl(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QByteArray m_previousPath;
    bool m_hadPath = false;
    QByteArray m_previousDir;
    bool m_hadDir = false;
    bool m_ok = false;
};

// No thermal-camera tool while the object lives: IRBRIDGE_PATH names nothing and the working folder
// holds no tool, so only the own engine works.
class NoIrbridge
{
public:
    NoIrbridge();
    ~NoIrbridge();
    NoIrbridge(const NoIrbridge &) = delete;
    NoIrbridge &operator=(const NoIrbridge &) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_had = false;
    QString m_cwd;
};
