#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zelk::test {

// The program's surroundings for one test: a temporary program folder, the module state at its
// start values, a fast clock and an observed program end, all put back on destruction; and the
// program's navigation between the windows and its handling of the file-size signal, which stay.
class TestEnv {
public:
    explicit TestEnv(double timingScale = 0.01);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString dir() const { return m_dir.path(); }
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
    double m_previousScale;
};

// Lets the deferred work of unloads happen: deletion, and the end of a program without windows.
void settle();

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

// The report of a COM port whose mapped device does not exist.
QString missingPortText(int comPort);

} // namespace zelk::test
