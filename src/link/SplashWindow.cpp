/*
 * Shows a frameless, fixed-size splash window centred on the primary screen and painted from a
 * picture drawn once in code. It hands over to the port window when a timer fires or when any key
 * is pressed. Both routes go through onCloseTimer, which stops the timer, shows the port window
 * and unloads the splash.
 */
#include "link/SplashWindow.h"

#include "link/PortWindow.h"
#include "platform/ControlNames.h"
#include "platform/Timing.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace zelk {

namespace {
constexpr int kWidth = 693;
constexpr int kHeight = 428;
constexpr int kSplashMs = 5000;
} // namespace

// closeTimer is parented to the window, so it goes with it; m_picture is drawn here once and
// reused by every paint.
SplashWindow::SplashWindow() : closeTimer(new QTimer(this)), m_picture(artwork()) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    // Strong focus lets the frameless window take the key presses that cut the splash short.
    setFocusPolicy(Qt::StrongFocus);
    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    connect(closeTimer, &QTimer::timeout, this, &SplashWindow::onCloseTimer);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(closeTimer, "Timer1");
}

void SplashWindow::onLoad() {
    setCursor(Qt::WaitCursor);
    closeTimer->setTimerType(Qt::PreciseTimer);
    closeTimer->setInterval(Timing::interval(kSplashMs));
    closeTimer->start();
}

void SplashWindow::onCloseTimer() {
    // The timer is stopped before anything else, so that it cannot fire again during or after the
    // handover.
    closeTimer->stop();
    // The port window is shown before the splash unloads, so there is always a window on screen.
    Forms::get<PortWindow>().show();
    unload();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A technician who starts typing the port number early gets the port window at once.
    onCloseTimer();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

QPixmap SplashWindow::artwork() {
    // The pixmap is exactly the window's size, so paintEvent's draw at 0,0 covers the whole client
    // area.
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0x12, 0x3a, 0x5e));
    sky.setColorAt(1.0, QColor(0x06, 0x16, 0x26));
    p.fillRect(pixmap.rect(), sky);

    // A stylised superheat curve across the picture.
    QPen curve(QColor(0x5f, 0xc3, 0xe4), 3);
    p.setPen(curve);
    QPainterPath path(QPointF(40, 330));
    path.cubicTo(QPointF(200, 150), QPointF(420, 380), QPointF(650, 200));
    p.drawPath(path);

    p.setPen(Qt::white);
    QFont title(QStringLiteral("Arial"), 54, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 90, kWidth, 90), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ZELK"));
    QFont sub(QStringLiteral("Arial"), 16);
    p.setFont(sub);
    p.drawText(QRect(0, 185, kWidth, 40), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Superheat Controller Service"));
    QFont small(QStringLiteral("Arial"), 10);
    p.setFont(small);
    p.setPen(QColor(0xb0, 0xc4, 0xd4));
    p.drawText(QRect(0, kHeight - 40, kWidth - 20, 30), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("NORVEK Controls"));
    // The painter is ended before the pixmap is returned, so no painter stays attached to it.
    p.end();
    return pixmap;
}

QPixmap SplashWindow::icon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(QColor(0x12, 0x3a, 0x5e));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5f, 0xc3, 0xe4), 4));
    p.drawLine(QPointF(6, 52), QPointF(58, 52));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Arial"), 30, QFont::Bold));
    p.drawText(QRect(0, 0, 64, 56), Qt::AlignCenter, QStringLiteral("Z"));
    p.end();
    return pixmap;
}

} // namespace zelk
