// The console's controls and where they sit. The behaviour is in frmMain.cpp.

#include "console/frmMain.h"

#include "link/WindowCaption.h"
#include "platform/Look.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace zelk {

namespace {

constexpr quint32 kStatusFrameBackground = 0x00C0E0FF;

QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QPushButton* button(const QString& text, QWidget* parent, const QRect& where) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(where);
    return b;
}

// A value field of the Status page: shows "-" until the first read.
QLabel* valueLabel(QWidget* parent, const QRect& where) {
    QLabel* l = label(QStringLiteral("-"), parent, where);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QLineEdit* valueBox(QWidget* parent, const QRect& where) {
    auto* box = new QLineEdit(QStringLiteral("-"), parent);
    box->setReadOnly(true);
    box->setGeometry(where);
    return box;
}

QLabel* rangeHint(const QString& text, QWidget* parent, const QRect& where) {
    QLabel* l = label(text, parent, where);
    Look::setForeColour(*l, Look::Blue);
    l->hide();
    return l;
}

} // namespace

void frmMain::buildCommandColumn() {
    lblSHCNodeId = label(QStringLiteral("DeviceID"), this, Look::rect(120, 120, 1815, 300));

    cboNodes = new QComboBox(this);
    cboNodes->setFont(Look::font(QStringLiteral("Arial"), 9.5));
    cboNodes->setGeometry(Look::rect(120, 480, 1815, 315));

    lblUnit = label(QStringLiteral("Units"), this, Look::rect(120, 960, 1815, 255));
    cboUnits = new QComboBox(this);
    cboUnits->addItems(Units::ItemTexts());
    cboUnits->setCurrentText(Units::kIMPText);
    cboUnits->setGeometry(Look::rect(120, 1230, 1815, 315));

    lblStatusRefresh = label(QStringLiteral("Refresh Rate (sec)"), this, Look::rect(120, 1680, 1815, 255));
    cboStatusrefresh = new QComboBox(this);
    cboStatusrefresh->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")});
    cboStatusrefresh->setGeometry(Look::rect(120, 1950, 1815, 315));

    lblSavestatusdata1 = button(QStringLiteral("Record Multi Data"), this, Look::rect(120, 2460, 1815, 420));
    lblSavestatusdata = button(QStringLiteral("Record Data"), this, Look::rect(120, 2940, 1815, 420));
    // "F/W Update" and "View Plot(s)" share one place; the page decides which one shows.
    btnStartBootLoader = button(QStringLiteral("F/W Update"), this, Look::rect(120, 3480, 1815, 420));
    ComViewPlot = button(QStringLiteral("View Plot(s)"), this, Look::rect(120, 3480, 1815, 420));
    lblManufacturingTests = button(QStringLiteral("Diagnostics"), this, Look::rect(120, 4020, 1815, 420));
    btnMainBack = button(QStringLiteral("Back to Setup"), this, Look::rect(120, 4560, 1815, 420));
    btnMainExit = button(QStringLiteral("Exit"), this, Look::rect(120, 5100, 1815, 420));

    lblProcessing = label(QString(), this, Look::rect(120, 5640, 1815, 1800));
    lblProcessing->setWordWrap(true);
    lblProcessing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblProcessing->setFont(Look::font(QStringLiteral("Arial"), 9, true));
}

void frmMain::buildStatusPage(QWidget* page) {
    frmCalculatedData = new QGroupBox(QStringLiteral("Measured Parameters"), page);
    frmCalculatedData->setGeometry(Look::rect(120, 120, 4560, 2880));
    {
        QWidget* f = frmCalculatedData;
        const auto row = [](int i) { return 420 + i * 480; };
        label(QStringLiteral("Measured Gauge Pressure"), f, Look::rect(120, row(0), 2400, 300));
        lblMeasurePrus = valueLabel(f, Look::rect(2580, row(0), 1200, 300));
        lblPressureUnit = label(QString(), f, Look::rect(3840, row(0), 600, 300));
        label(QStringLiteral("Measured Evap. Temperature"), f, Look::rect(120, row(1), 2400, 300));
        lblMsgTemp = valueLabel(f, Look::rect(2580, row(1), 1200, 300));
        lblC_F[0] = label(QString(), f, Look::rect(3840, row(1), 600, 300));
        label(QStringLiteral("Measured External Temperature"), f, Look::rect(120, row(2), 2400, 300));
        lblMsgSecondTemp = valueLabel(f, Look::rect(2580, row(2), 1200, 300));
        lblC_F[5] = label(QString(), f, Look::rect(3840, row(2), 600, 300));
        label(QStringLiteral("Calculated Superheat "), f, Look::rect(120, row(3), 2400, 300));
        lblCalSH = valueLabel(f, Look::rect(2580, row(3), 1200, 300));
        lblC_F[1] = label(QString(), f, Look::rect(3840, row(3), 600, 300));
        label(QStringLiteral("PWM"), f, Look::rect(120, row(4), 2400, 300));
        lblValvecommand = valueLabel(f, Look::rect(2580, row(4), 1200, 300));
        label(QStringLiteral("%"), f, Look::rect(3840, row(4), 600, 300));
    }

    frmAlarm = new QGroupBox(QStringLiteral("Sensor/Controller State"), page);
    frmAlarm->setGeometry(Look::rect(120, 3120, 4560, 3360));
    label(QStringLiteral("System State"), frmAlarm, Look::rect(120, 420, 1500, 300));
    lblSystemState = valueLabel(frmAlarm, Look::rect(1680, 420, 2760, 300));
    label(QStringLiteral("Notification"), frmAlarm, Look::rect(120, 900, 1500, 300));
    lblAlarm = valueLabel(frmAlarm, Look::rect(120, 1260, 4320, 1980));
    lblAlarm->setWordWrap(true);
    lblAlarm->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frmSystemInfo = new QGroupBox(QStringLiteral("Sensor/Controller Information"), page);
    frmSystemInfo->setGeometry(Look::rect(4800, 120, 4800, 6360));
    {
        QWidget* f = frmSystemInfo;
        const auto caption = [f](int i, const QString& text) {
            label(text, f, Look::rect(120, 420 + i * 540, 2160, 300));
        };
        const auto at = [](int i) { return Look::rect(2340, 420 + i * 540, 1800, 315); };
        caption(0, QStringLiteral("Serial Number"));
        txtSerialNum = valueBox(f, at(0));
        caption(1, QStringLiteral("Hardware Version"));
        txtHardware = valueBox(f, at(1));
        caption(2, QStringLiteral("Firmware Version"));
        txtSoftware = valueBox(f, at(2));
        caption(3, QStringLiteral("Refrigerant"));
        lblRefrigerant = valueLabel(f, at(3));
        caption(4, QStringLiteral("Power Source"));
        lblSupplyPower = valueLabel(f, at(4));
        caption(5, QStringLiteral("Device Mode"));
        lblDeviceMode = valueLabel(f, at(5));
        caption(6, QStringLiteral("Control State"));
        lblTargetPrss = valueLabel(f, at(6));
        caption(7, QStringLiteral("Control Scheme"));
        lblControlScheme = valueLabel(f, at(7));
        caption(8, QStringLiteral("Target Superheat"));
        lblTargetSh = valueLabel(f, at(8));
        lblC_F[2] = label(QString(), f, Look::rect(4200, 420 + 8 * 540, 500, 300));
        caption(9, QStringLiteral("Bootloader Type"));
        lblBootloaderType = valueLabel(f, at(9));
        caption(10, QStringLiteral("COM Port Setting"));
        lblComPortSettings = valueLabel(f, at(10));
    }
}

void frmMain::buildConfigurationPage(QWidget* page) {
    frmSHCMode = new QGroupBox(QStringLiteral("Device Mode"), page);
    frmSHCMode->setGeometry(Look::rect(240, 240, 4200, 1200));
    OptSHCMode[0] = new QRadioButton(QStringLiteral("Superheat Control"), frmSHCMode);
    OptSHCMode[0]->setGeometry(Look::rect(240, 360, 3600, 300));
    OptSHCMode[1] = new QRadioButton(QStringLiteral("Superheat Sensor"), frmSHCMode);
    OptSHCMode[1]->setGeometry(Look::rect(240, 720, 3600, 300));
    OptSHCMode[0]->setChecked(true);

    fraSetMode = new QGroupBox(QStringLiteral("Device Settings"), page);
    fraSetMode->setGeometry(Look::rect(4680, 240, 4800, 1800));
    label(QStringLiteral("Superheat Setpoint "), fraSetMode, Look::rect(240, 480, 1800, 300));
    txtCFSuperheat = new QLineEdit(QStringLiteral("5"), fraSetMode);
    txtCFSuperheat->setGeometry(Look::rect(2100, 420, 975, 375));
    lblC_F[3] = label(QString(), fraSetMode, Look::rect(3120, 480, 400, 300));
    lblSHRange = rangeHint(QStringLiteral("[ 0.5 - 25 ]"), fraSetMode, Look::rect(3540, 480, 1200, 300));
}

void frmMain::buildAdvancedPage(QWidget* page) {
    fraMISC = new QGroupBox(QStringLiteral("Control Configuration"), page);
    fraMISC->setGeometry(Look::rect(720, 240, 8770, 2415));
    label(QStringLiteral("Control Scheme"), fraMISC, Look::rect(360, 600, 2650, 300));
    cboControlScheme = new QComboBox(fraMISC);
    cboControlScheme->setEditable(true);
    cboControlScheme->setEditText(QStringLiteral("A"));
    cboControlScheme->setGeometry(Look::rect(360, 960, 2650, 340));
    label(QStringLiteral("Flood Control SH"), fraMISC, Look::rect(3600, 1320, 1700, 300));
    txtFloodCtrlSH = new QLineEdit(QStringLiteral("3"), fraMISC);
    txtFloodCtrlSH->setGeometry(Look::rect(5400, 1320, 975, 375));
    lblC_F[4] = label(QString(), fraMISC, Look::rect(6480, 1440, 400, 300));
    lblFloodCtrlRange = rangeHint(QStringLiteral("[-10 - 10]"), fraMISC, Look::rect(6960, 1320, 1500, 300));
}

frmMain::frmMain()
    : tmrGetNodeId(0, false), tmrStatusDisplay(0, true), tmrLogData(2000, false), tmrMessage(1000, true),
      SMRX1(receiveTimeoutMs(), transmitTimeoutMs()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 8.5));
    setClientTwips(12010, 7590);

    buildCommandColumn();

    fraStatus = new QFrame(this);
    fraStatus->setFrameShape(QFrame::NoFrame);
    fraStatus->setGeometry(Look::rect(2160, 120, 9735, 7215));
    Look::setBackColour(*fraStatus, kStatusFrameBackground);
    SSTab1 = new QTabWidget(fraStatus);
    SSTab1->setGeometry(QRect(QPoint(0, 0), fraStatus->size()));
    SSTab1->tabBar()->setFont(Look::font(QStringLiteral("Arial"), 12));
    auto* statusPage = new QWidget;
    auto* configurationPage = new QWidget;
    auto* advancedPage = new QWidget;
    SSTab1->addTab(statusPage, QStringLiteral("Status"));
    SSTab1->addTab(configurationPage, QStringLiteral("System Configuration"));
    SSTab1->addTab(advancedPage, QStringLiteral("Advanced Settings"));
    buildStatusPage(statusPage);
    buildConfigurationPage(configurationPage);
    buildAdvancedPage(advancedPage);

    // The captions as designed are those of the imperial units the console starts with.
    m_units = zelk::ApplyUnits(m_units, Units::kIMPText, axisLimits);
    writeUnitCaptions();

    // Drop-down lists raise their Click only for the user's choice ("activated"): filling, clearing
    // and selecting in code raise nothing, and the code calls the handler where a choice needs it.
    connect(cboNodes, &QComboBox::activated, this, &frmMain::cboNodes_Click);
    connect(cboUnits, &QComboBox::activated, this, &frmMain::cboUnits_Click);
    connect(cboStatusrefresh, &QComboBox::activated, this, &frmMain::cboStatusrefresh_Click);
    for (QComboBox* box : {cboNodes, cboUnits, cboStatusrefresh})
        box->installEventFilter(this);
    // Every change of the current page, by the user or by code, runs the page handling.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMain::SSTab1_Click);
    connect(btnMainExit, &QPushButton::clicked, this, &frmMain::btnMainExit_Click);

    connect(&tmrGetNodeId.timer(), &QTimer::timeout, this, &frmMain::tmrGetNodeId_Timer);
    connect(&tmrStatusDisplay.timer(), &QTimer::timeout, this, &frmMain::tmrStatusDisplay_Timer);
    connect(&tmrLogData.timer(), &QTimer::timeout, this, &frmMain::tmrLogData_Timer);
    connect(&tmrMessage.timer(), &QTimer::timeout, this, &frmMain::tmrMessage_Timer);
}

} // namespace zelk
