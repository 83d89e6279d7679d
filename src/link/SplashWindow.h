#pragma once

#include "platform/Forms.h"

#include <QPixmap>

class QTimer;

namespace zelk {

// The window the program opens at start: the splash picture for five seconds, then the port window.
class SplashWindow : public Form {
    Q_OBJECT

public:
    SplashWindow();

    // The neutral splash artwork and the windows' icon, drawn for this program.
    static QPixmap artwork();
    static QPixmap icon();

protected:
    void onLoad() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* closeTimer;
    void onCloseTimer();
    QPixmap m_picture;
};

} // namespace zelk
