// The console's controls and where they sit. The behaviour is in ConsoleWindow.cpp.

#include "console/ConsoleWindow.h"

#include "console/AdvancedSettingsPage.h"
#include "console/CaptionOnBorderFrame.h"
#include "console/SystemConfigPage.h"
#include "link/OpenPort.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/PlacedControls.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <array>

namespace zelk {

namespace {

constexpr quint32 kStatusFrameBackground = 0x00C0E0FF;

using PlacedControls::button;
using PlacedControls::label;

// A button whose caption breaks onto further lines between words where one line is too narrow.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                              caption, QPalette::ButtonText);
    }
};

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

void ConsoleWindow::buildCommandColumn() {
    nodeSelectorLabel = label(QStringLiteral("DeviceID"), this, Look::rect(120, 120, 1815, 300));

    nodeSelector = new QComboBox(this);
    nodeSelector->setFont(Look::font(QStringLiteral("Arial"), 9.5));
    nodeSelector->setGeometry(Look::rect(120, 480, 1815, 315));

    unitsLabel = label(QStringLiteral("Units"), this, Look::rect(120, 960, 1815, 255));
    unitsBox = new QComboBox(this);
    unitsBox->addItems(Units::ItemTexts());
    unitsBox->setCurrentText(Units::kIMPText);
    unitsBox->setGeometry(Look::rect(120, 1230, 1815, 315));

    refreshRateLabel = label(QStringLiteral("Refresh Rate (sec)"), this, Look::rect(120, 1680, 1815, 255));
    refreshRateBox = new QComboBox(this);
    refreshRateBox->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")});
    refreshRateBox->setGeometry(Look::rect(120, 1950, 1815, 315));

    // The two record buttons are never shown together, so the multi-node one may reach down into the
    // place of the other: its caption needs two lines in the larger fonts of its looks.
    recordAllButton = new WrappingButton(QStringLiteral("Record Multi Data"), this);
    recordAllButton->setGeometry(Look::rect(120, 2460, 1815, 900));
    recordButton = new WrappingButton(QStringLiteral("Record Data"), this);
    recordButton->setGeometry(Look::rect(120, 2940, 1815, 420));
    // Graphical buttons: the back colour shows the recording state.
    for (QPushButton* record : {recordAllButton, recordButton}) {
        record->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
        Look::setBackColour(*record, Look::SystemButtonFace);
    }
    // "F/W Update" and "View Plot(s)" share one place; the page decides which one shows.
    firmwareUpdateButton = button(QStringLiteral("F/W Update"), this, Look::rect(120, 3480, 1815, 420));
    viewPlotButton = button(QStringLiteral("View Plot(s)"), this, Look::rect(120, 3480, 1815, 420));
    diagnosticsButton = button(QStringLiteral("Diagnostics"), this, Look::rect(120, 4020, 1815, 420));
    backToSetupButton = button(QStringLiteral("Back to Setup"), this, Look::rect(120, 4560, 1815, 420));
    exitButton = button(QStringLiteral("Exit"), this, Look::rect(120, 5100, 1815, 420));

    // One line along the bottom of the window, in the strip under the tab frame.
    statusLine = label(QString(), this, Look::rect(120, 7335, 11775, 255));
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine->setFont(Look::font(QStringLiteral("Arial"), 9, true));
}

void ConsoleWindow::buildStatusPage(QWidget* page) {
    measuredFrame = new CaptionOnBorderFrame(QStringLiteral("Measured Parameters"), page);
    measuredFrame->setGeometry(Look::rect(120, 120, 4560, 2880));
    {
        QWidget* f = measuredFrame;
        const auto row = [](int i) { return 420 + i * 480; };
        label(QStringLiteral("Measured Gauge Pressure"), f, Look::rect(120, row(0), 2400, 300));
        pressureLabel = valueLabel(f, Look::rect(2580, row(0), 1200, 300));
        pressureUnitLabel = label(QString(), f, Look::rect(3840, row(0), 600, 300));
        label(QStringLiteral("Measured Evap. Temperature"), f, Look::rect(120, row(1), 2400, 300));
        evapTempLabel = valueLabel(f, Look::rect(2580, row(1), 1200, 300));
        unitLabels[0] = label(QString(), f, Look::rect(3840, row(1), 600, 300));
        label(QStringLiteral("Measured External Temperature"), f, Look::rect(120, row(2), 2400, 300));
        externalTempLabel = valueLabel(f, Look::rect(2580, row(2), 1200, 300));
        unitLabels[5] = label(QString(), f, Look::rect(3840, row(2), 600, 300));
        label(QStringLiteral("Calculated Superheat "), f, Look::rect(120, row(3), 2400, 300));
        calculatedSuperheatLabel = valueLabel(f, Look::rect(2580, row(3), 1200, 300));
        unitLabels[1] = label(QString(), f, Look::rect(3840, row(3), 600, 300));
        label(QStringLiteral("PWM"), f, Look::rect(120, row(4), 2400, 300));
        valvePwmLabel = valueLabel(f, Look::rect(2580, row(4), 1200, 300));
        label(QStringLiteral("%"), f, Look::rect(3840, row(4), 600, 300));
    }

    stateFrame = new CaptionOnBorderFrame(QStringLiteral("Sensor/Controller State"), page);
    stateFrame->setGeometry(Look::rect(120, 3120, 4560, 3360));
    label(QStringLiteral("System State"), stateFrame, Look::rect(120, 420, 1500, 300));
    systemStateLabel = valueLabel(stateFrame, Look::rect(1680, 420, 2760, 300));
    label(QStringLiteral("Notification"), stateFrame, Look::rect(120, 900, 1500, 300));
    alarmLabel = valueLabel(stateFrame, Look::rect(120, 1260, 4320, 1980));
    alarmLabel->setWordWrap(true);
    alarmLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    infoFrame = new CaptionOnBorderFrame(QStringLiteral("Sensor/Controller Information"), page);
    infoFrame->setGeometry(Look::rect(4800, 120, 4800, 6360));
    {
        QWidget* f = infoFrame;
        const auto caption = [f](int i, const QString& text) {
            label(text, f, Look::rect(120, 420 + i * 540, 2160, 300));
        };
        const auto at = [](int i) { return Look::rect(2340, 420 + i * 540, 1800, 315); };
        caption(0, QStringLiteral("Serial Number"));
        serialNumberBox = valueBox(f, at(0));
        caption(1, QStringLiteral("Hardware Version"));
        hardwareVersionBox = valueBox(f, at(1));
        caption(2, QStringLiteral("Firmware Version"));
        firmwareVersionBox = valueBox(f, at(2));
        caption(3, QStringLiteral("Refrigerant"));
        refrigerantLabel = valueLabel(f, at(3));
        caption(4, QStringLiteral("Power Source"));
        powerSourceLabel = valueLabel(f, at(4));
        caption(5, QStringLiteral("Device Mode"));
        deviceModeLabel = valueLabel(f, at(5));
        caption(6, QStringLiteral("Control State"));
        controlStateLabel = valueLabel(f, at(6));
        caption(7, QStringLiteral("Control Scheme"));
        controlSchemeLabel = valueLabel(f, at(7));
        caption(8, QStringLiteral("Target Superheat"));
        setPointLabel = valueLabel(f, at(8));
        unitLabels[2] = label(QString(), f, Look::rect(4200, 420 + 8 * 540, 500, 300));
        caption(9, QStringLiteral("Bootloader Type"));
        bootloaderTypeLabel = valueLabel(f, at(9));
        caption(10, QStringLiteral("COM Port Setting"));
        lineSettingsLabel = valueLabel(f, at(10));
    }
}

void ConsoleWindow::buildConfigurationPage(QWidget* page) {
    refrigerantFrame = new CaptionOnBorderFrame(QStringLiteral("Refrigerant"), page);
    refrigerantFrame->setGeometry(Look::rect(240, 240, 9240, 2410));
    {
        const QStringList& names = SystemConfig::RefrigerantOptionNames();
        constexpr std::array<int, 5> lefts{240, 2280, 4200, 6120, 7920};
        for (int i = 0; i < static_cast<int>(refrigerantOptions.size()); ++i) {
            auto* option = new QRadioButton(names.at(i), refrigerantFrame);
            option->setGeometry(
                Look::rect(lefts[static_cast<std::size_t>(i % 5)], 480 + (i / 5) * 480, 1200, 300));
            refrigerantOptions[static_cast<std::size_t>(i)] = option;
        }
        refrigerantOptions[0]->setChecked(true);
    }

    deviceModeFrame = new CaptionOnBorderFrame(QStringLiteral("Device Mode"), page);
    deviceModeFrame->setGeometry(Look::rect(240, 2880, 2655, 1692));
    deviceModeOptions[0] = new QRadioButton(DeviceModeText(ModeSetting::Control), deviceModeFrame);
    deviceModeOptions[0]->setGeometry(Look::rect(240, 480, 2300, 300));
    deviceModeOptions[1] = new QRadioButton(DeviceModeText(ModeSetting::Sensor), deviceModeFrame);
    deviceModeOptions[1]->setGeometry(Look::rect(240, 960, 2300, 300));
    deviceModeOptions[0]->setChecked(true);

    settingsFrame = new CaptionOnBorderFrame(QStringLiteral("Device Settings"), page);
    settingsFrame->setGeometry(Look::rect(3240, 2880, 6240, 1690));
    setPointCaption =
        label(QStringLiteral("Superheat Setpoint "), settingsFrame, Look::rect(240, 540, 2520, 300));
    setPointEntry = new QLineEdit(QStringLiteral("5"), settingsFrame);
    setPointEntry->setGeometry(Look::rect(2880, 480, 1095, 405));
    unitLabels[3] = label(QString(), settingsFrame, Look::rect(4080, 540, 500, 300));
    setPointRangeLabel =
        rangeHint(QStringLiteral("[ 0.5 - 25 ]"), settingsFrame, Look::rect(4680, 540, 1440, 300));
    valveCommandCaption = label(QStringLiteral("PWM"), settingsFrame, Look::rect(240, 1140, 2520, 300));
    valveCommandEntry = new QLineEdit(QStringLiteral("5"), settingsFrame);
    valveCommandEntry->setGeometry(Look::rect(2880, 1080, 1095, 375));
    percentLabels[2] = label(QStringLiteral("%"), settingsFrame, Look::rect(4080, 1140, 500, 300));
    valveCommandRangeLabel =
        rangeHint(QStringLiteral("[ 2 - 95 ]"), settingsFrame, Look::rect(4680, 1140, 1440, 300));
    // The frequency row is never shown; the box only keeps register 33 as read.
    frequencyEntry = new QLineEdit(m_readFrequencyText, settingsFrame);
    frequencyEntry->setGeometry(Look::rect(2880, 1560, 1095, 375));
    frequencyEntry->hide();

    configSetButton = button(QStringLiteral("Set"), page, Look::rect(2400, 5160, 1700, 435));
    configExitButton = button(QStringLiteral("Exit"), page, Look::rect(5520, 5160, 1700, 435));

    // A mode option raises its Click whenever it becomes selected, by the operator or by code; a
    // refrigerant option only when the operator clicks it.
    for (int i = 0; i < static_cast<int>(deviceModeOptions.size()); ++i) {
        connect(deviceModeOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on)
                        onDeviceModeClicked(i);
                });
    }
    for (int i = 0; i < static_cast<int>(refrigerantOptions.size()); ++i)
        connect(refrigerantOptions[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { onRefrigerantClicked(i); });
    connect(configSetButton, &QPushButton::clicked, this, &ConsoleWindow::onConfigSetClicked);
    connect(configExitButton, &QPushButton::clicked, this, &ConsoleWindow::onConfigExitClicked);
}

void ConsoleWindow::buildAdvancedPage(QWidget* page) {
    controlFrame = new CaptionOnBorderFrame(QStringLiteral("Control Configuration"), page);
    controlFrame->setGeometry(Look::rect(720, 240, 8770, 2415));
    controlSchemeCaption =
        label(QStringLiteral("Control Scheme"), controlFrame, Look::rect(360, 600, 2650, 300));
    controlSchemeBox = new QComboBox(controlFrame);
    controlSchemeBox->setEditable(true);
    controlSchemeBox->setEditText(QStringLiteral("A"));
    controlSchemeBox->setGeometry(Look::rect(360, 960, 2650, 340));
    gain1Caption = label(QStringLiteral("Gain1"), controlFrame, Look::rect(4680, 420, 700, 300));
    gain1Entry = new QLineEdit(QStringLiteral("1.00"), controlFrame);
    gain1Entry->setGeometry(Look::rect(5400, 360, 975, 375));
    gain1RangeLabel = rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 420, 1500, 300));
    gain2Caption = label(QStringLiteral("Gain2"), controlFrame, Look::rect(4680, 900, 700, 300));
    gain2Entry = new QLineEdit(QStringLiteral("0.05"), controlFrame);
    gain2Entry->setGeometry(Look::rect(5400, 840, 975, 375));
    gain2RangeLabel = rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 900, 1500, 300));
    floodSuperheatCaption =
        label(QStringLiteral("Flood Control SH"), controlFrame, Look::rect(3600, 1380, 1750, 300));
    floodSuperheatEntry = new QLineEdit(QStringLiteral("3"), controlFrame);
    floodSuperheatEntry->setGeometry(Look::rect(5400, 1320, 975, 375));
    unitLabels[4] = label(QString(), controlFrame, Look::rect(6480, 1380, 400, 300));
    floodSuperheatRangeLabel =
        rangeHint(QStringLiteral("[-10 - 10]"), controlFrame, Look::rect(6960, 1380, 1500, 300));
    sensitivityCaption =
        label(QStringLiteral("Sensitivity"), controlFrame, Look::rect(4320, 1860, 1050, 300));
    sensitivityEntry = new QLineEdit(QStringLiteral("1"), controlFrame);
    sensitivityEntry->setGeometry(Look::rect(5400, 1800, 975, 375));
    sensitivityRangeLabel =
        rangeHint(QStringLiteral("[1 - 100]"), controlFrame, Look::rect(6960, 1860, 1500, 300));

    cleanCycleFrame = new CaptionOnBorderFrame(QStringLiteral("Clean Cycle"), page);
    cleanCycleFrame->setGeometry(Look::rect(720, 2760, 8770, 1935));
    passiveCleanFrame = new CaptionOnBorderFrame(QStringLiteral("Passive"), cleanCycleFrame);
    passiveCleanFrame->setGeometry(Look::rect(480, 240, 1815, 1575));
    passiveCleanOptions[0] = new QRadioButton(QStringLiteral("On"), passiveCleanFrame);
    passiveCleanOptions[0]->setGeometry(Look::rect(360, 360, 1200, 300));
    passiveCleanOptions[1] = new QRadioButton(QStringLiteral("Off"), passiveCleanFrame);
    passiveCleanOptions[1]->setGeometry(Look::rect(360, 1080, 1200, 300));
    passiveCleanOptions[0]->setChecked(true);
    activeCleanFrame = new CaptionOnBorderFrame(QStringLiteral("Active"), cleanCycleFrame);
    activeCleanFrame->setGeometry(Look::rect(2880, 240, 5530, 1575));
    activeCleanOptions[0] = new QRadioButton(QStringLiteral("Micro Valve + Spool"), activeCleanFrame);
    activeCleanOptions[0]->setGeometry(Look::rect(2280, 360, 3000, 300));
    activeCleanOptions[1] = new QRadioButton(QStringLiteral("Micro Valve"), activeCleanFrame);
    activeCleanOptions[1]->setGeometry(Look::rect(240, 360, 1900, 300));
    activeCleanOptions[2] = new QRadioButton(QStringLiteral("Off"), activeCleanFrame);
    activeCleanOptions[2]->setGeometry(Look::rect(240, 1080, 1500, 300));
    activeCleanOptions[1]->setChecked(true);
    intervalCaption = label(QStringLiteral("Interval"), activeCleanFrame, Look::rect(960, 750, 800, 300));
    intervalEntry = new QLineEdit(QStringLiteral("30"), activeCleanFrame);
    intervalEntry->setGeometry(Look::rect(1800, 720, 615, 345));
    intervalUnitLabel = label(QStringLiteral("min"), activeCleanFrame, Look::rect(2520, 750, 600, 300));
    intervalRangeLabel =
        rangeHint(QStringLiteral("[1-120]"), activeCleanFrame, Look::rect(3240, 750, 1200, 300));

    extrasFrame = new CaptionOnBorderFrame(QStringLiteral("Additional Control Parameters"), page);
    extrasFrame->setGeometry(Look::rect(3600, 4800, 5890, 1450));
    pwmToggleCaption = label(QStringLiteral("PWM Toggle"), extrasFrame, Look::rect(360, 480, 2000, 300));
    pwmToggleOptions[0] = new QRadioButton(QStringLiteral("On"), extrasFrame);
    pwmToggleOptions[0]->setGeometry(Look::rect(2640, 480, 1200, 300));
    pwmToggleOptions[1] = new QRadioButton(QStringLiteral("Off"), extrasFrame);
    pwmToggleOptions[1]->setGeometry(Look::rect(4440, 480, 1200, 300));
    pwmToggleOptions[0]->setChecked(true);
    floodRateCaption =
        label(QStringLiteral("Flood Control ROC"), extrasFrame, Look::rect(360, 1000, 2100, 300));
    floodRateEntry = new QLineEdit(QStringLiteral("1"), extrasFrame);
    floodRateEntry->setGeometry(Look::rect(2520, 960, 975, 375));
    floodRateUnitLabel = label(QStringLiteral("% /sec"), extrasFrame, Look::rect(3720, 1000, 800, 300));
    floodRateRangeLabel =
        rangeHint(QStringLiteral("[0 - 10]"), extrasFrame, Look::rect(4560, 1000, 1200, 300));
    extrasFrame->hide();

    advancedSetButton = button(QStringLiteral("Set"), page, Look::rect(720, 4920, 2400, 435));
    advancedExitButton = button(QStringLiteral("Exit"), page, Look::rect(720, 5520, 2400, 435));

    // A clean cycle option raises its Click whenever it becomes selected, by the operator or by the
    // read.
    for (int i = 0; i < static_cast<int>(activeCleanOptions.size()); ++i) {
        connect(activeCleanOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on)
                        onActiveCleanClicked(i);
                });
    }
    intervalEntry->installEventFilter(
        new KeyAsciiFilter([this](int& keyAscii) { onIntervalKeyPress(keyAscii); }, intervalEntry));
    connect(advancedSetButton, &QPushButton::clicked, this, &ConsoleWindow::onAdvancedSetClicked);
    connect(advancedExitButton, &QPushButton::clicked, this, &ConsoleWindow::onAdvancedExitClicked);
}

ConsoleWindow::ConsoleWindow()
    : startupTimer(0, false, this), statusPollTimer(0, true, this), roundPollTimer(2000, false, this),
      pausedMarkerTimer(1000, true, this),
      master(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 8.5));
    setClientTwips(12010, 7590);

    buildCommandColumn();

    pagesFrame = new QFrame(this);
    pagesFrame->setFrameShape(QFrame::NoFrame);
    pagesFrame->setGeometry(Look::rect(2160, 120, 9735, 7215));
    Look::setAreaColour(*pagesFrame, kStatusFrameBackground);
    pages = new QTabWidget(pagesFrame);
    pages->setGeometry(QRect(QPoint(0, 0), pagesFrame->size()));
    pages->tabBar()->setFont(Look::font(QStringLiteral("Arial"), 12));
    // The tabs take the frame's colour too; they hold no controls of their own.
    Look::setBackColour(*pages->tabBar(), kStatusFrameBackground);
    auto* statusPage = new QWidget;
    auto* configurationPage = new QWidget;
    auto* advancedPage = new QWidget;
    for (QWidget* page : {statusPage, configurationPage, advancedPage})
        Look::setAreaColour(*page, kStatusFrameBackground);
    pages->addTab(statusPage, QStringLiteral("Status"));
    pages->addTab(configurationPage, QStringLiteral("System Configuration"));
    pages->addTab(advancedPage, QStringLiteral("Advanced Settings"));
    buildStatusPage(statusPage);
    buildConfigurationPage(configurationPage);
    buildAdvancedPage(advancedPage);

    // The captions as designed are those of the imperial units the console starts with.
    m_units = zelk::ApplyUnits(m_units, Units::kIMPText, m_axisLimits);
    writeUnitCaptions();

    // Drop-down lists raise their Click only for the user's choice ("activated"): filling, clearing
    // and selecting in code raise nothing, and the code calls the handler where a choice needs it.
    connect(nodeSelector, &QComboBox::activated, this, &ConsoleWindow::onNodeChosen);
    connect(unitsBox, &QComboBox::activated, this, &ConsoleWindow::onUnitsChosen);
    connect(refreshRateBox, &QComboBox::activated, this, &ConsoleWindow::onRefreshRateChosen);
    for (QComboBox* box : {nodeSelector, unitsBox, refreshRateBox})
        box->installEventFilter(this);
    // Every change of the current page, by the user or by code, runs the page handling.
    connect(pages, &QTabWidget::currentChanged, this, &ConsoleWindow::onPageChosen);
    connect(exitButton, &QPushButton::clicked, this, &ConsoleWindow::onExitClicked);
    connect(recordButton, &QPushButton::clicked, this, &ConsoleWindow::onRecordClicked);
    connect(recordAllButton, &QPushButton::clicked, this, &ConsoleWindow::onRecordAllClicked);
    connect(firmwareUpdateButton, &QPushButton::clicked, this, &ConsoleWindow::onFirmwareUpdateClicked);
    connect(backToSetupButton, &QPushButton::clicked, this, &ConsoleWindow::onBackToSetupClicked);
    connect(diagnosticsButton, &QPushButton::clicked, this, &ConsoleWindow::onDiagnosticsClicked);
    connect(viewPlotButton, &QPushButton::clicked, this, &ConsoleWindow::onViewPlotClicked);

    connect(&startupTimer.timer(), &QTimer::timeout, this, &ConsoleWindow::onStartupTick);
    connect(&statusPollTimer.timer(), &QTimer::timeout, this, &ConsoleWindow::onStatusPollTick);
    connect(&roundPollTimer.timer(), &QTimer::timeout, this, &ConsoleWindow::onRoundPollTick);
    connect(&pausedMarkerTimer.timer(), &QTimer::timeout, this, &ConsoleWindow::onPausedMarkerTick);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(nodeSelectorLabel, "lblSHCNodeId");
    nameControl(nodeSelector, "cboNodes");
    nameControl(unitsLabel, "lblUnit");
    nameControl(unitsBox, "cboUnits");
    nameControl(refreshRateLabel, "lblStatusRefresh");
    nameControl(refreshRateBox, "cboStatusrefresh");
    nameControl(recordAllButton, "lblSavestatusdata1");
    nameControl(recordButton, "lblSavestatusdata");
    nameControl(firmwareUpdateButton, "btnStartBootLoader");
    nameControl(viewPlotButton, "ComViewPlot");
    nameControl(diagnosticsButton, "lblManufacturingTests");
    nameControl(backToSetupButton, "btnMainBack");
    nameControl(exitButton, "btnMainExit");
    nameControl(statusLine, "lblProcessing");
    nameControl(pagesFrame, "fraStatus");
    nameControl(pages, "SSTab1");
    nameControl(measuredFrame, "frmCalculatedData");
    nameControl(stateFrame, "frmAlarm");
    nameControl(infoFrame, "frmSystemInfo");
    nameControl(pressureLabel, "lblMeasurePrus");
    nameControl(evapTempLabel, "lblMsgTemp");
    nameControl(externalTempLabel, "lblMsgSecondTemp");
    nameControl(calculatedSuperheatLabel, "lblCalSH");
    nameControl(valvePwmLabel, "lblValvecommand");
    nameControl(systemStateLabel, "lblSystemState");
    nameControl(alarmLabel, "lblAlarm");
    nameControl(serialNumberBox, "txtSerialNum");
    nameControl(hardwareVersionBox, "txtHardware");
    nameControl(firmwareVersionBox, "txtSoftware");
    nameControl(refrigerantLabel, "lblRefrigerant");
    nameControl(powerSourceLabel, "lblSupplyPower");
    nameControl(deviceModeLabel, "lblDeviceMode");
    nameControl(controlStateLabel, "lblTargetPrss");
    nameControl(controlSchemeLabel, "lblControlScheme");
    nameControl(setPointLabel, "lblTargetSh");
    nameControl(bootloaderTypeLabel, "lblBootloaderType");
    nameControl(lineSettingsLabel, "lblComPortSettings");
    nameControl(pressureUnitLabel, "lblPressureUnit");
    nameControl(unitLabels, "lblC_F");
    nameControl(deviceModeFrame, "frmSHCMode");
    nameControl(deviceModeOptions, "OptSHCMode");
    nameControl(refrigerantFrame, "frmRefrigerant");
    nameControl(refrigerantOptions, "OptRefrigerant");
    nameControl(settingsFrame, "fraSetMode");
    nameControl(setPointCaption, "Label60");
    nameControl(setPointEntry, "txtCFSuperheat");
    nameControl(setPointRangeLabel, "lblSHRange");
    nameControl(valveCommandCaption, "lblPWM");
    nameControl(valveCommandEntry, "txtValveCommand");
    nameControl(percentLabels, "ibiPercent");
    nameControl(valveCommandRangeLabel, "lblValveCmdBValidate");
    nameControl(frequencyEntry, "txtModeFrequency");
    nameControl(configSetButton, "lblConfigSet");
    nameControl(configExitButton, "lblConfgExit");
    nameControl(controlFrame, "fraMISC");
    nameControl(controlSchemeCaption, "Label17");
    nameControl(controlSchemeBox, "cboControlScheme");
    nameControl(gain1Caption, "lblDuration");
    nameControl(gain1Entry, "txtGain1");
    nameControl(gain1RangeLabel, "lblGain1Range");
    nameControl(gain2Caption, "lblMISCGain");
    nameControl(gain2Entry, "txtGain2");
    nameControl(gain2RangeLabel, "lblGain2Range");
    nameControl(floodSuperheatCaption, "Label24");
    nameControl(floodSuperheatEntry, "txtFloodCtrlSH");
    nameControl(floodSuperheatRangeLabel, "lblFloodCtrlRange");
    nameControl(sensitivityCaption, "lblMaxCommMin");
    nameControl(sensitivityEntry, "txtSensitivity");
    nameControl(sensitivityRangeLabel, "lblSensitivityRange");
    nameControl(cleanCycleFrame, "fraCleanCycle");
    nameControl(passiveCleanFrame, "Frame2");
    nameControl(passiveCleanOptions, "OptPassiveCC");
    nameControl(activeCleanFrame, "Frame3");
    nameControl(activeCleanOptions, "OptCleanCycle");
    nameControl(intervalCaption, "lblDuration_adv");
    nameControl(intervalEntry, "txtCCInterval");
    nameControl(intervalUnitLabel, "lblCleanMins");
    nameControl(intervalRangeLabel, "lblCCIntervalRange");
    nameControl(extrasFrame, "frmMoreAdvancedItems");
    nameControl(pwmToggleCaption, "Label3");
    nameControl(pwmToggleOptions, "optPWMToggle");
    nameControl(floodRateCaption, "Label19");
    nameControl(floodRateEntry, "txtFloodRoC");
    nameControl(floodRateUnitLabel, "Label21");
    nameControl(floodRateRangeLabel, "lblFloodRoCRange");
    nameControl(advancedSetButton, "lblAdvSettingSet");
    nameControl(advancedExitButton, "lblMISCExit");
    nameControl(&startupTimer.timer(), "tmrGetNodeId");
    nameControl(&statusPollTimer.timer(), "tmrStatusDisplay");
    nameControl(&roundPollTimer.timer(), "tmrLogData");
    nameControl(&pausedMarkerTimer.timer(), "tmrMessage");
}

} // namespace zelk
