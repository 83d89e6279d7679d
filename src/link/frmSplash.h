#pragma once

#include "platform/Forms.h"

#include <QPixmap>

class QTimer;

namespace zelk {

// The window the program opens at start: the splash picture for five seconds, then the port window.
class frmSplash : public Form {
    Q_OBJECT

public:
    frmSplash();

    QTimer* Timer1;

    // The neutral splash artwork and the windows' icon, drawn for this program.
    static QPixmap Artwork();
    static QPixmap Icon();

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1_Timer();
    QPixmap m_picture;
};

} // namespace zelk
