#pragma once

#include <QObject>
#include <QString>
#include <QtTest>

namespace zelk::test {

// A window's control as a user finds it: by its objectName. A name that no longer leads to a control
// of that kind stops the test at once, so a renamed or retyped control cannot let a test pass
// without looking at it.
template <typename T = QWidget> T& control(const QObject& window, const QString& objectName) {
    T* found = window.findChild<T*>(objectName);
    if (found == nullptr)
        qFatal("%s has no %s named %s",
               qPrintable(window.objectName().isEmpty() ? window.metaObject()->className()
                                                        : window.objectName()),
               T::staticMetaObject.className(), qPrintable(objectName));
    return *found;
}

// Item i of a control array, named "name(i)".
template <typename T = QWidget> T& control(const QObject& window, const QString& arrayName, int index) {
    return control<T>(window, QStringLiteral("%1(%2)").arg(arrayName, QString::number(index)));
}

// The control when there is one, for a test that asserts it is absent.
template <typename T = QObject> T* findControl(const QObject& window, const QString& objectName) {
    return window.findChild<T*>(objectName);
}

} // namespace zelk::test
