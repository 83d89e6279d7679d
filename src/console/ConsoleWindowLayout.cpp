// The console's controls and where they sit. The behaviour is in ConsoleWindow.cpp.

#include "console/ConsoleWindow.h"

#include "console/CaptionOnBorderFrame.h"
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
    // Draws the button in two passes: the style first paints frame, bevel and focus with the
    // caption cleared, so it draws no single-line text, and then the caption is drawn word-wrapped
    // and centred inside the contents rectangle the style reports for that same option. Passing
    // isEnabled() greys the wrapped text when the button is disabled, as the style would for its
    // own caption.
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
    // The sunken panel sets a read-out apart from the plain captions beside it; the text stays "-"
    // until the behaviour code writes a value.
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Like valueLabel it starts at "-", but as a read-only line edit its text can be selected and
// copied and cannot be typed over; it is used for the serial number and the two versions.
QLineEdit* valueBox(QWidget* parent, const QRect& where) {
    auto* box = new QLineEdit(QStringLiteral("-"), parent);
    box->setReadOnly(true);
    box->setGeometry(where);
    return box;
}

} // namespace

// Lays out the left column by absolute rectangles, with no layout manager. Every control sits at x
// 120 and is 1815 wide, so the column ends at 1935, short of the pages frame at 2160. Moving or
// resizing one control means checking the ones placed below it by hand.
void ConsoleWindow::buildCommandColumn() {
    nodeSelectorLabel = label(QStringLiteral("DeviceID"), this, Look::rect(120, 120, 1815, 300));

    nodeSelector = new QComboBox(this);
    nodeSelector->setFont(Look::font(QStringLiteral("Arial"), 9.5));
    nodeSelector->setGeometry(Look::rect(120, 480, 1815, 315));

    unitsLabel = label(QStringLiteral("Units"), this, Look::rect(120, 960, 1815, 255));
    unitsBox = new QComboBox(this);
    unitsBox->addItems(Units::itemTexts());
    // Setting the text in code emits no activated signal, so onUnitsChosen does not run here; the
    // constructor applies the imperial units itself.
    unitsBox->setCurrentText(Units::kIMPText);
    unitsBox->setGeometry(Look::rect(120, 1230, 1815, 315));

    refreshRateLabel = label(QStringLiteral("Refresh Rate (sec)"), this, Look::rect(120, 1680, 1815, 255));
    refreshRateBox = new QComboBox(this);
    // Adding items to the empty list makes the first one current, so the refresh rate starts at
    // "1".
    refreshRateBox->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")});
    refreshRateBox->setGeometry(Look::rect(120, 1950, 1815, 315));

    // The two record buttons are never shown together, so the multi-node one may reach down into the
    // place of the other: its caption needs two lines in the larger fonts of its looks.
    recordAllButton = new WrappingButton(QStringLiteral("Record Multi Data"), this);
    // Both record buttons end at 3360: this one runs 2460 + 900, the single one 2940 + 420. The
    // larger one therefore covers exactly the place of the other plus the 480 above it.
    recordAllButton->setGeometry(Look::rect(120, 2460, 1815, 900));
    recordButton = new WrappingButton(QStringLiteral("Record Data"), this);
    recordButton->setGeometry(Look::rect(120, 2940, 1815, 420));
    // Graphical buttons: the back colour shows the recording state.
    for (QPushButton* record : {recordAllButton, recordButton}) {
        // Both record buttons start with the same font and the system button face; the recording
        // code then changes the back colour.
        record->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
        Look::setBackColour(*record, Look::SystemButtonFace);
    }
    // "F/W Update" and "View Plot(s)" share one place; the page decides which one shows.
    firmwareUpdateButton = button(QStringLiteral("F/W Update"), this, Look::rect(120, 3480, 1815, 420));
    viewPlotButton = button(QStringLiteral("View Plot(s)"), this, Look::rect(120, 3480, 1815, 420));
    // The buttons below the shared place step down by 540, which is their 420 height plus a 120
    // gap; the exit button ends at 5520.
    diagnosticsButton = button(QStringLiteral("Diagnostics"), this, Look::rect(120, 4020, 1815, 420));
    backToSetupButton = button(QStringLiteral("Back to Setup"), this, Look::rect(120, 4560, 1815, 420));
    exitButton = button(QStringLiteral("Exit"), this, Look::rect(120, 5100, 1815, 420));

    // One line along the bottom of the window, in the strip under the tab frame.
    statusLine = label(QString(), this, Look::rect(120, 7335, 11775, 255));
    // The line spans 120 to 11895, the same right edge as the pages frame (2160 + 9735). It starts
    // at 7335, where that frame ends (120 + 7215), and its 255 height fills the client area down
    // to 7590.
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine->setFont(Look::font(QStringLiteral("Arial"), 9, true));
}

// Fills the Status page with three captioned frames: measured values top left, state bottom left
// and information on the right. Every value field starts at "-". The unit captions start empty,
// and the constructor's writeUnitCaptions call fills them, so this must run before that call.
void ConsoleWindow::buildStatusPage(QWidget* page) {
    measuredFrame = new CaptionOnBorderFrame(QStringLiteral("Measured Parameters"), page);
    measuredFrame->setGeometry(Look::rect(120, 120, 4560, 2880));
    {
        QWidget* f = measuredFrame;
        // The rows lie 480 apart from 420: 420, 900, 1380, 1860 and 2340. The last one ends at
        // 2640, inside the frame's 2880 height.
        const auto row = [](int i) { return 420 + i * 480; };
        // Each row is a caption (120 to 2520), a value (2580 to 3780) and a unit (3840 to 4440),
        // all within the frame's 4560 width.
        label(QStringLiteral("Measured Gauge Pressure"), f, Look::rect(120, row(0), 2400, 300));
        pressureLabel = valueLabel(f, Look::rect(2580, row(0), 1200, 300));
        pressureUnitLabel = label(QString(), f, Look::rect(3840, row(0), 600, 300));
        label(QStringLiteral("Measured Evap. Temperature"), f, Look::rect(120, row(1), 2400, 300));
        evapTempLabel = valueLabel(f, Look::rect(2580, row(1), 1200, 300));
        // The unit captions go into unitLabels by fixed index, not in row order: 0 here, 5 and 1
        // below, and 2 on the information frame. Keep each index with its row when rows move.
        unitLabels[0] = label(QString(), f, Look::rect(3840, row(1), 600, 300));
        label(QStringLiteral("Measured External Temperature"), f, Look::rect(120, row(2), 2400, 300));
        externalTempLabel = valueLabel(f, Look::rect(2580, row(2), 1200, 300));
        unitLabels[5] = label(QString(), f, Look::rect(3840, row(2), 600, 300));
        label(QStringLiteral("Calculated Superheat "), f, Look::rect(120, row(3), 2400, 300));
        calculatedSuperheatLabel = valueLabel(f, Look::rect(2580, row(3), 1200, 300));
        unitLabels[1] = label(QString(), f, Look::rect(3840, row(3), 600, 300));
        label(QStringLiteral("PWM"), f, Look::rect(120, row(4), 2400, 300));
        valvePwmLabel = valueLabel(f, Look::rect(2580, row(4), 1200, 300));
        // The PWM unit is a fixed caption held in no member, so nothing that rewrites unit
        // captions reaches it.
        label(QStringLiteral("%"), f, Look::rect(3840, row(4), 600, 300));
    }

    stateFrame = new CaptionOnBorderFrame(QStringLiteral("Sensor/Controller State"), page);
    // The frame sits under the measured frame, which ends at 3000, and ends at 6480, level with
    // the information frame.
    stateFrame->setGeometry(Look::rect(120, 3120, 4560, 3360));
    label(QStringLiteral("System State"), stateFrame, Look::rect(120, 420, 1500, 300));
    systemStateLabel = valueLabel(stateFrame, Look::rect(1680, 420, 2760, 300));
    label(QStringLiteral("Notification"), stateFrame, Look::rect(120, 900, 1500, 300));
    // The notification field spans the frame's width below its own caption and is 1980 high. Word
    // wrap with top-left alignment lets a long notice run down several lines.
    alarmLabel = valueLabel(stateFrame, Look::rect(120, 1260, 4320, 1980));
    alarmLabel->setWordWrap(true);
    alarmLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    infoFrame = new CaptionOnBorderFrame(QStringLiteral("Sensor/Controller Information"), page);
    // The right-hand column runs from x 4800 to 9600, inside the 9735-wide pages frame.
    infoFrame->setGeometry(Look::rect(4800, 120, 4800, 6360));
    {
        QWidget* f = infoFrame;
        // Rows step by 540 here rather than 480, since the line edits are 315 high. Row 10 starts
        // at 5820 and ends at 6135, inside the 6360 height.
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
        // The target superheat's unit sits right of its value at 4200 and is 500 wide, so it ends
        // at 4700, short of the frame edge at 4800.
        unitLabels[2] = label(QString(), f, Look::rect(4200, 420 + 8 * 540, 500, 300));
        caption(9, QStringLiteral("Bootloader Type"));
        bootloaderTypeLabel = valueLabel(f, at(9));
        caption(10, QStringLiteral("COM Port Setting"));
        lineSettingsLabel = valueLabel(f, at(10));
    }
}

// Builds the window in an order the later steps rely on: the command column first, then the pages
// and their contents, then units and captions, then the connections and the control names. Each
// later step uses controls made by an earlier one.
ConsoleWindow::ConsoleWindow()
    : startupTimer(0, false, this), statusPollTimer(0, true, this), roundPollTimer(2000, false, this),
      pausedMarkerTimer(1000, true, this),
      master(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 8.5));
    // The client area matches the layout's extents: the right edges reach 11895 and the status
    // line ends at 7590.
    setClientTwips(12010, 7590);

    buildCommandColumn();

    // The pages sit in a borderless frame that carries the background colour. The tab widget is
    // sized once, here, to fill that frame.
    pagesFrame = new QFrame(this);
    pagesFrame->setFrameShape(QFrame::NoFrame);
    pagesFrame->setGeometry(Look::rect(2160, 120, 9735, 7215));
    Look::setAreaColour(*pagesFrame, kStatusFrameBackground);
    pages = new QTabWidget(pagesFrame);
    pages->setGeometry(QRect(QPoint(0, 0), pagesFrame->size()));
    pages->tabBar()->setFont(Look::font(QStringLiteral("Arial"), 12));
    // The tabs take the frame's colour too; they hold no controls of their own.
    Look::setBackColour(*pages->tabBar(), kStatusFrameBackground);
    // The page is made without a parent; addTab gives it one inside the tab widget.
    auto* statusPage = new QWidget;
    Look::setAreaColour(*statusPage, kStatusFrameBackground);
    pages->addTab(statusPage, QStringLiteral("Status"));
    buildStatusPage(statusPage);
    // The settings pages build their own controls.
    configurationPage = new SystemConfigPage(*this);
    advancedPage = new AdvancedSettingsPage(*this);
    // All three pages take the same background, so switching tabs keeps the colour.
    for (QWidget* page : std::initializer_list<QWidget*>{configurationPage, advancedPage})
        Look::setAreaColour(*page, kStatusFrameBackground);
    pages->addTab(configurationPage, QStringLiteral("System Configuration"));
    pages->addTab(advancedPage, QStringLiteral("Advanced Settings"));

    // The captions as designed are those of the imperial units the console starts with.
    m_units = zelk::applyUnits(m_units, Units::kIMPText, m_axisLimits);
    // This fills the unit captions that buildStatusPage left empty, so it must follow both that
    // page's build and the units being applied.
    writeUnitCaptions();

    // The lists' handlers run only for the user's choice ("activated"): filling, clearing and
    // selecting in code run nothing, and the code calls the handler where a choice needs it.
    connect(nodeSelector, &QComboBox::activated, this, &ConsoleWindow::onNodeChosen);
    connect(unitsBox, &QComboBox::activated, this, &ConsoleWindow::onUnitsChosen);
    connect(refreshRateBox, &QComboBox::activated, this, &ConsoleWindow::onRefreshRateChosen);
    // The three lists' events also pass through this window's eventFilter.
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
    // The whole unitLabels array is passed under a single name.
    nameControl(unitLabels, "lblC_F");
    nameControl(&startupTimer.timer(), "tmrGetNodeId");
    nameControl(&statusPollTimer.timer(), "tmrStatusDisplay");
    nameControl(&roundPollTimer.timer(), "tmrLogData");
    nameControl(&pausedMarkerTimer.timer(), "tmrMessage");
}

} // namespace zelk
