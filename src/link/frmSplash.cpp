/*
 * Shows a frameless, fixed-size picture centred on the primary screen, then hands over to the port
 * window. The picture is drawn once into m_picture at construction and copied by paintEvent on
 * each repaint. Form_Load starts Timer1, and either its timeout or any key press runs
 * Timer1_Timer, which stops the timer, shows the port window and unloads the splash.
 */
#include "link/frmSplash.h"

#include "link/frmCommPortSetup.h"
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

frmSplash::frmSplash() : Timer1(new QTimer(this)), m_picture(Artwork()) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    // Lets the frameless window take the keyboard focus, so keyPressEvent sees a key press.
    setFocusPolicy(Qt::StrongFocus);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::Form_Load() {
    setCursor(Qt::WaitCursor);
    // Keeps to the interval in milliseconds rather than a coarser timing.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(Timing::interval(kSplashMs));
    Timer1->start();
}

void frmSplash::Timer1_Timer() {
    // Stopped first: the timer repeats, and a later timeout would run the handover again.
    Timer1->stop();
    // Shown before Unload, so the queued check in Forms::endWhenNothingIsShown finds a visible
    // window and does not end the program.
    Forms::get<frmCommPortSetup>().Show();
    Unload();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A technician who starts typing the port number early gets the port window at once.
    Timer1_Timer();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

QPixmap frmSplash::Artwork() {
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
    p.end();
    return pixmap;
}

QPixmap frmSplash::Icon() {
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
