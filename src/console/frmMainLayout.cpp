// The console's controls and where they sit. The behaviour is in frmMain.cpp.

#include "console/frmMain.h"

#include "console/AdvancedSettingsPage.h"
#include "link/OpenPort.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"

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

// One colour shared by the status frame, its tab bar and all three tab pages, so the whole
// right-hand area reads as one surface.
constexpr quint32 kStatusFrameBackground = 0x00C0E0FF;

// Creates a label as a child of parent and places it. Qt deletes it together with its parent.
// Callers building fixed captions may ignore the returned pointer.
QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

// Creates and places a push button owned by parent but connects nothing. Each caller wires its
// clicked signal itself.
QPushButton* button(const QString& text, QWidget* parent, const QRect& where) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(where);
    return b;
}

// A button whose caption breaks onto further lines between words where one line is too narrow.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Draws the button without its text first, so the style does not paint the caption on a single
    // line. It then paints the saved caption centred and word-wrapped inside the button's contents
    // rectangle, greyed when the button is disabled.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        // Clearing the text before drawControl keeps the caption from being drawn twice: once
        // unwrapped by the style, once wrapped below.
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

// Like valueLabel it starts at "-", but as a read-only QLineEdit the operator can still select its
// text while being unable to edit it.
QLineEdit* valueBox(QWidget* parent, const QRect& where) {
    auto* box = new QLineEdit(QStringLiteral("-"), parent);
    box->setReadOnly(true);
    box->setGeometry(where);
    return box;
}

// A blue range caption that starts hidden; nothing in this file shows it again.
QLabel* rangeHint(const QString& text, QWidget* parent, const QRect& where) {
    QLabel* l = label(text, parent, where);
    Look::setForeColour(*l, Look::Blue);
    l->hide();
    return l;
}

} // namespace

// Builds the left column directly on the form, every control at x 120 and width 1815. Each caption
// sits 270 above its drop-down list, e.g. the refresh label at 1680 and its list at 1950. Below
// the lists the buttons follow at a pitch of 540, from 3480 to 5100.
void frmMain::buildCommandColumn() {
    lblSHCNodeId = label(QStringLiteral("DeviceID"), this, Look::rect(120, 120, 1815, 300));

    cboNodes = new QComboBox(this);
    cboNodes->setFont(Look::font(QStringLiteral("Arial"), 9.5));
    cboNodes->setGeometry(Look::rect(120, 480, 1815, 315));

    lblUnit = label(QStringLiteral("Units"), this, Look::rect(120, 960, 1815, 255));
    cboUnits = new QComboBox(this);
    cboUnits->addItems(Units::ItemTexts());
    // Selecting the imperial entry in code raises no activated signal, and the list is connected
    // only at the end of the constructor anyway.
    cboUnits->setCurrentText(Units::kIMPText);
    cboUnits->setGeometry(Look::rect(120, 1230, 1815, 315));

    lblStatusRefresh = label(QStringLiteral("Refresh Rate (sec)"), this, Look::rect(120, 1680, 1815, 255));
    cboStatusrefresh = new QComboBox(this);
    // No item is selected explicitly, so the first entry, "1", is current at start.
    cboStatusrefresh->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")});
    cboStatusrefresh->setGeometry(Look::rect(120, 1950, 1815, 315));

    // The two record buttons are never shown together, so the multi-node one may reach down into the
    // place of the other: its caption needs two lines in the larger fonts of its looks.
    lblSavestatusdata1 = new WrappingButton(QStringLiteral("Record Multi Data"), this);
    // This button runs from 2460 to 3360, which covers exactly the 2940–3360 place of "Record
    // Data" (2940 + 420).
    lblSavestatusdata1->setGeometry(Look::rect(120, 2460, 1815, 900));
    lblSavestatusdata = new WrappingButton(QStringLiteral("Record Data"), this);
    lblSavestatusdata->setGeometry(Look::rect(120, 2940, 1815, 420));
    // Graphical buttons: the back colour shows the recording state.
    for (QPushButton* record : {lblSavestatusdata1, lblSavestatusdata}) {
        record->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
        Look::setBackColour(*record, Look::SystemButtonFace);
    }
    // "F/W Update" and "View Plot(s)" share one place; the page decides which one shows.
    btnStartBootLoader = button(QStringLiteral("F/W Update"), this, Look::rect(120, 3480, 1815, 420));
    // Same rectangle as "F/W Update". Both start visible, and as the later sibling this one is
    // stacked on top until one of them is hidden.
    ComViewPlot = button(QStringLiteral("View Plot(s)"), this, Look::rect(120, 3480, 1815, 420));
    lblManufacturingTests = button(QStringLiteral("Diagnostics"), this, Look::rect(120, 4020, 1815, 420));
    btnMainBack = button(QStringLiteral("Back to Setup"), this, Look::rect(120, 4560, 1815, 420));
    btnMainExit = button(QStringLiteral("Exit"), this, Look::rect(120, 5100, 1815, 420));

    // One line along the bottom of the window, in the strip under the tab frame.
    lblProcessing = label(QString(), this, Look::rect(120, 7335, 11775, 255));
    lblProcessing->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblProcessing->setFont(Look::font(QStringLiteral("Arial"), 9, true));
}

// Lays out three group boxes on the Status page: measured values at the top left, state below
// them, and device information filling the right half. Unit labels are created empty; the
// constructor calls writeUnitCaptions only after every page is built.
void frmMain::buildStatusPage(QWidget* page) {
    frmCalculatedData = new QGroupBox(QStringLiteral("Measured Parameters"), page);
    // The Measured box spans 120 to 2999 vertically, and the State box starts at 3120, leaving a
    // 120 gap.
    frmCalculatedData->setGeometry(Look::rect(120, 120, 4560, 2880));
    {
        QWidget* f = frmCalculatedData;
        // Row tops step by 480 from 420, e.g. row(3) = 420 + 1440 = 1860. The last row, row(4) =
        // 2340, ends at 2640, inside the box's height of 2880.
        const auto row = [](int i) { return 420 + i * 480; };
        label(QStringLiteral("Measured Gauge Pressure"), f, Look::rect(120, row(0), 2400, 300));
        lblMeasurePrus = valueLabel(f, Look::rect(2580, row(0), 1200, 300));
        lblPressureUnit = label(QString(), f, Look::rect(3840, row(0), 600, 300));
        label(QStringLiteral("Measured Evap. Temperature"), f, Look::rect(120, row(1), 2400, 300));
        lblMsgTemp = valueLabel(f, Look::rect(2580, row(1), 1200, 300));
        // The unit slots of lblC_F are not filled in order: slots 0, 5 and 1 are on this page,
        // slot 2 is in the information box, slot 3 is on the configuration page and slot 4 is on
        // the advanced page.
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
    // The notification field takes the full box width and most of its height. It wraps words from
    // the top left so that messages running over several lines stay readable.
    lblAlarm = valueLabel(frmAlarm, Look::rect(120, 1260, 4320, 1980));
    lblAlarm->setWordWrap(true);
    lblAlarm->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frmSystemInfo = new QGroupBox(QStringLiteral("Sensor/Controller Information"), page);
    // Starts at x 4800, which is 120 + 4560 + 120, i.e. one gap to the right of the two left-hand
    // boxes.
    frmSystemInfo->setGeometry(Look::rect(4800, 120, 4800, 6360));
    {
        QWidget* f = frmSystemInfo;
        // Both lambdas share the 540 row pitch, so each caption lines up with its value field. For
        // example, row 10 starts at 420 + 5400 = 5820 and ends at 6135, inside the box's height of
        // 6360.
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
        // Unit label for the target superheat row. It spans x 4200 to 4700, just inside the box's
        // width of 4800.
        lblC_F[2] = label(QString(), f, Look::rect(4200, 420 + 8 * 540, 500, 300));
        caption(9, QStringLiteral("Bootloader Type"));
        lblBootloaderType = valueLabel(f, at(9));
        caption(10, QStringLiteral("COM Port Setting"));
        lblComPortSettings = valueLabel(f, at(10));
    }
}

// Builds the configuration page: a refrigerant grid, the device mode pair, the settings fields,
// and the Set and Exit buttons. It then connects the option buttons and both buttons.
void frmMain::buildConfigurationPage(QWidget* page) {
    frmRefrigerant = new QGroupBox(QStringLiteral("Refrigerant"), page);
    frmRefrigerant->setGeometry(Look::rect(240, 240, 9240, 2410));
    {
        const QStringList names = {"R410A", "R22",   "R134A", "R404A", "R407A", "R407C",
                                   "R407F", "R417A", "R422A", "R422D", "R427A", "R438A",
                                   "R448A", "R449A", "R450A", "R507A", "R513A"};
        constexpr std::array<int, 5> lefts{240, 2280, 4200, 6120, 7920};
        // Requires OptRefrigerant to hold no more entries than names (17), because names.at is
        // indexed by i. The grid has five columns; e.g. i = 12 goes to column 12 % 5 = 2 (x 4200)
        // and row 12 / 5 = 2 (y 480 + 960 = 1440).
        for (int i = 0; i < static_cast<int>(OptRefrigerant.size()); ++i) {
            auto* option = new QRadioButton(names.at(i), frmRefrigerant);
            option->setGeometry(
                Look::rect(lefts[static_cast<std::size_t>(i % 5)], 480 + (i / 5) * 480, 1200, 300));
            // All refrigerant options share one group box as parent, so Qt's auto-exclusivity
            // keeps exactly one of them checked.
            OptRefrigerant[static_cast<std::size_t>(i)] = option;
        }
        // Checked before any connection exists, and refrigerant options react only to clicked, so
        // no handler runs here.
        OptRefrigerant[0]->setChecked(true);
    }

    frmSHCMode = new QGroupBox(QStringLiteral("Device Mode"), page);
    frmSHCMode->setGeometry(Look::rect(240, 2880, 2655, 1692));
    OptSHCMode[0] = new QRadioButton(QStringLiteral("Superheat Control"), frmSHCMode);
    OptSHCMode[0]->setGeometry(Look::rect(240, 480, 2300, 300));
    OptSHCMode[1] = new QRadioButton(QStringLiteral("Superheat Sensor"), frmSHCMode);
    OptSHCMode[1]->setGeometry(Look::rect(240, 960, 2300, 300));
    // Set before the toggled connection below, so OptSHCMode_Click does not run while the window
    // is being built.
    OptSHCMode[0]->setChecked(true);

    fraSetMode = new QGroupBox(QStringLiteral("Device Settings"), page);
    fraSetMode->setGeometry(Look::rect(3240, 2880, 6240, 1690));
    Label60 = label(QStringLiteral("Superheat Setpoint "), fraSetMode, Look::rect(240, 540, 2520, 300));
    txtCFSuperheat = new QLineEdit(QStringLiteral("5"), fraSetMode);
    txtCFSuperheat->setGeometry(Look::rect(2880, 480, 1095, 405));
    lblC_F[3] = label(QString(), fraSetMode, Look::rect(4080, 540, 500, 300));
    lblSHRange = rangeHint(QStringLiteral("[ 0.5 - 25 ]"), fraSetMode, Look::rect(4680, 540, 1440, 300));
    lblPWM = label(QStringLiteral("PWM"), fraSetMode, Look::rect(240, 1140, 2520, 300));
    txtValveCommand = new QLineEdit(QStringLiteral("5"), fraSetMode);
    txtValveCommand->setGeometry(Look::rect(2880, 1080, 1095, 375));
    ibiPercent[2] = label(QStringLiteral("%"), fraSetMode, Look::rect(4080, 1140, 500, 300));
    lblValveCmdBValidate =
        rangeHint(QStringLiteral("[ 2 - 95 ]"), fraSetMode, Look::rect(4680, 1140, 1440, 300));
    // The frequency row was never shown; the box only keeps register 33 as read.
    txtModeFrequency = new QLineEdit(QStringLiteral("24"), fraSetMode);
    txtModeFrequency->setGeometry(Look::rect(2880, 1560, 1095, 375));
    // The box is kept hidden, without a caption or range hint, and holds its default "24" until
    // something writes it.
    txtModeFrequency->hide();

    lblConfigSet = button(QStringLiteral("Set"), page, Look::rect(2400, 5160, 1700, 435));
    lblConfgExit = button(QStringLiteral("Exit"), page, Look::rect(5520, 5160, 1700, 435));

    // A mode option raises its Click whenever it becomes selected, by the operator or by code; a
    // refrigerant option only when the operator clicks it.
    for (int i = 0; i < static_cast<int>(OptSHCMode.size()); ++i) {
        // toggled fires for both the option being cleared and the option being set. Switching from
        // 0 to 1 emits false for 0 and true for 1, so the on test makes OptSHCMode_Click(1) run
        // exactly once. The lambda copies i so each connection keeps its own index.
        connect(OptSHCMode[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptSHCMode_Click(i);
        });
    }
    // clicked is raised only by the operator's click, not by setChecked, so reading a refrigerant
    // into the options in code calls no handler.
    for (int i = 0; i < static_cast<int>(OptRefrigerant.size()); ++i)
        connect(OptRefrigerant[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { OptRefrigerant_Click(i); });
    connect(lblConfigSet, &QPushButton::clicked, this, &frmMain::lblConfigSet_Click);
    connect(lblConfgExit, &QPushButton::clicked, this, &frmMain::lblConfgExit_Click);
}

// Builds the advanced page: the control configuration fields with hidden range hints, the clean
// cycle option groups, a hidden group of further parameters, and the Set and Exit buttons,
// followed by their connections.
void frmMain::buildAdvancedPage(QWidget* page) {
    fraMISC = new QGroupBox(QStringLiteral("Control Configuration"), page);
    fraMISC->setGeometry(Look::rect(720, 240, 8770, 2415));
    Label17 = label(QStringLiteral("Control Scheme"), fraMISC, Look::rect(360, 600, 2650, 300));
    cboControlScheme = new QComboBox(fraMISC);
    // Editable with the text "A" but no items; the list stays empty unless filled elsewhere.
    cboControlScheme->setEditable(true);
    cboControlScheme->setEditText(QStringLiteral("A"));
    cboControlScheme->setGeometry(Look::rect(360, 960, 2650, 340));
    lblDuration = label(QStringLiteral("Gain1"), fraMISC, Look::rect(4680, 420, 700, 300));
    txtGain1 = new QLineEdit(QStringLiteral("1.00"), fraMISC);
    txtGain1->setGeometry(Look::rect(5400, 360, 975, 375));
    lblGain1Range = rangeHint(QStringLiteral("[0 - 10]"), fraMISC, Look::rect(6960, 420, 1500, 300));
    lblMISCGain = label(QStringLiteral("Gain2"), fraMISC, Look::rect(4680, 900, 700, 300));
    txtGain2 = new QLineEdit(QStringLiteral("0.05"), fraMISC);
    txtGain2->setGeometry(Look::rect(5400, 840, 975, 375));
    lblGain2Range = rangeHint(QStringLiteral("[0 - 10]"), fraMISC, Look::rect(6960, 900, 1500, 300));
    Label24 = label(QStringLiteral("Flood Control SH"), fraMISC, Look::rect(3600, 1380, 1750, 300));
    txtFloodCtrlSH = new QLineEdit(QStringLiteral("3"), fraMISC);
    txtFloodCtrlSH->setGeometry(Look::rect(5400, 1320, 975, 375));
    lblC_F[4] = label(QString(), fraMISC, Look::rect(6480, 1380, 400, 300));
    lblFloodCtrlRange = rangeHint(QStringLiteral("[-10 - 10]"), fraMISC, Look::rect(6960, 1380, 1500, 300));
    lblMaxCommMin = label(QStringLiteral("Sensitivity"), fraMISC, Look::rect(4320, 1860, 1050, 300));
    txtSensitivity = new QLineEdit(QStringLiteral("1"), fraMISC);
    txtSensitivity->setGeometry(Look::rect(5400, 1800, 975, 375));
    lblSensitivityRange = rangeHint(QStringLiteral("[1 - 100]"), fraMISC, Look::rect(6960, 1860, 1500, 300));

    fraCleanCycle = new QGroupBox(QStringLiteral("Clean Cycle"), page);
    fraCleanCycle->setGeometry(Look::rect(720, 2760, 8770, 1935));
    Frame2 = new QGroupBox(QStringLiteral("Passive"), fraCleanCycle);
    Frame2->setGeometry(Look::rect(480, 240, 1815, 1575));
    OptPassiveCC[0] = new QRadioButton(QStringLiteral("On"), Frame2);
    OptPassiveCC[0]->setGeometry(Look::rect(360, 360, 1200, 300));
    OptPassiveCC[1] = new QRadioButton(QStringLiteral("Off"), Frame2);
    OptPassiveCC[1]->setGeometry(Look::rect(360, 1080, 1200, 300));
    OptPassiveCC[0]->setChecked(true);
    Frame3 = new QGroupBox(QStringLiteral("Active"), fraCleanCycle);
    Frame3->setGeometry(Look::rect(2880, 240, 5530, 1575));
    // The option indices do not follow their screen order: [1] sits top left, [2] bottom left and
    // [0] top right. Because Frame3 is their parent, they are exclusive only among themselves and
    // not with the Passive options in Frame2.
    OptCleanCycle[0] = new QRadioButton(QStringLiteral("Micro Valve + Spool"), Frame3);
    OptCleanCycle[0]->setGeometry(Look::rect(2280, 360, 3000, 300));
    OptCleanCycle[1] = new QRadioButton(QStringLiteral("Micro Valve"), Frame3);
    OptCleanCycle[1]->setGeometry(Look::rect(240, 360, 1900, 300));
    OptCleanCycle[2] = new QRadioButton(QStringLiteral("Off"), Frame3);
    OptCleanCycle[2]->setGeometry(Look::rect(240, 1080, 1500, 300));
    // Checked before the toggled connection below, so OptCleanCycle_Click is not called during
    // construction.
    OptCleanCycle[1]->setChecked(true);
    lblDuration_adv = label(QStringLiteral("Interval"), Frame3, Look::rect(960, 750, 800, 300));
    txtCCInterval = new QLineEdit(QStringLiteral("30"), Frame3);
    txtCCInterval->setGeometry(Look::rect(1800, 720, 615, 345));
    lblCleanMins = label(QStringLiteral("min"), Frame3, Look::rect(2520, 750, 600, 300));
    lblCCIntervalRange = rangeHint(QStringLiteral("[1-120]"), Frame3, Look::rect(3240, 750, 1200, 300));

    frmMoreAdvancedItems = new QGroupBox(QStringLiteral("Additional Control Parameters"), page);
    frmMoreAdvancedItems->setGeometry(Look::rect(3600, 4800, 5890, 1450));
    Label3 = label(QStringLiteral("PWM Toggle"), frmMoreAdvancedItems, Look::rect(360, 480, 2000, 300));
    optPWMToggle[0] = new QRadioButton(QStringLiteral("On"), frmMoreAdvancedItems);
    optPWMToggle[0]->setGeometry(Look::rect(2640, 480, 1200, 300));
    optPWMToggle[1] = new QRadioButton(QStringLiteral("Off"), frmMoreAdvancedItems);
    optPWMToggle[1]->setGeometry(Look::rect(4440, 480, 1200, 300));
    optPWMToggle[0]->setChecked(true);
    Label19 =
        label(QStringLiteral("Flood Control ROC"), frmMoreAdvancedItems, Look::rect(360, 1000, 2100, 300));
    txtFloodRoC = new QLineEdit(QStringLiteral("1"), frmMoreAdvancedItems);
    txtFloodRoC->setGeometry(Look::rect(2520, 960, 975, 375));
    Label21 = label(QStringLiteral("% /sec"), frmMoreAdvancedItems, Look::rect(3720, 1000, 800, 300));
    lblFloodRoCRange =
        rangeHint(QStringLiteral("[0 - 10]"), frmMoreAdvancedItems, Look::rect(4560, 1000, 1200, 300));
    // The whole group, with its PWM toggle and rate fields, starts hidden; nothing in this file
    // shows it.
    frmMoreAdvancedItems->hide();

    lblAdvSettingSet = button(QStringLiteral("Set"), page, Look::rect(720, 4920, 2400, 435));
    lblMISCExit = button(QStringLiteral("Exit"), page, Look::rect(720, 5520, 2400, 435));

    // A clean cycle option raises its Click whenever it becomes selected, by the operator or by the
    // read.
    for (int i = 0; i < static_cast<int>(OptCleanCycle.size()); ++i) {
        connect(OptCleanCycle[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptCleanCycle_Click(i);
        });
    }
    // Every key event of the interval box goes to txtCCInterval_KeyPress first. The code passes
    // the key code by reference, so the handler can change it.
    txtCCInterval->installEventFilter(
        new KeyAsciiFilter([this](int& keyAscii) { txtCCInterval_KeyPress(keyAscii); }, txtCCInterval));
    connect(lblAdvSettingSet, &QPushButton::clicked, this, &frmMain::lblAdvSettingSet_Click);
    connect(lblMISCExit, &QPushButton::clicked, this, &frmMain::lblMISCExit_Click);
}

// Builds the left column, then the status frame with its tab widget and three pages. It then
// applies imperial units to all unit captions and finally connects the lists, tabs, buttons and
// timers. Connecting only after the tabs are added keeps the first addTab's currentChanged from
// running SSTab1_Click during construction.
frmMain::frmMain()
    : tmrGetNodeId(0, false), tmrStatusDisplay(0, true), tmrLogData(2000, false), tmrMessage(1000, true),
      SMRX1(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 8.5));
    // The layout fills this client area. The status frame ends at 120 + 7215 = 7335, where the
    // processing line starts, and 7335 + 255 = 7590 is the client height. The frame's right edge,
    // 2160 + 9735 = 11895, stays under 12010.
    setClientTwips(12010, 7590);

    buildCommandColumn();

    fraStatus = new QFrame(this);
    fraStatus->setFrameShape(QFrame::NoFrame);
    fraStatus->setGeometry(Look::rect(2160, 120, 9735, 7215));
    Look::setAreaColour(*fraStatus, kStatusFrameBackground);
    SSTab1 = new QTabWidget(fraStatus);
    // Must follow fraStatus->setGeometry, because the tab widget takes the frame's size at this
    // point.
    SSTab1->setGeometry(QRect(QPoint(0, 0), fraStatus->size()));
    SSTab1->tabBar()->setFont(Look::font(QStringLiteral("Arial"), 12));
    // The tabs take the frame's colour too; they hold no controls of their own.
    Look::setBackColour(*SSTab1->tabBar(), kStatusFrameBackground);
    // Created without a parent; QTabWidget::addTab takes ownership of each page.
    auto* statusPage = new QWidget;
    auto* configurationPage = new QWidget;
    auto* advancedPage = new QWidget;
    for (QWidget* page : {statusPage, configurationPage, advancedPage})
        Look::setAreaColour(*page, kStatusFrameBackground);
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
    // frmMain itself receives the events of the three drop-down lists through its own event
    // filter.
    for (QComboBox* box : {cboNodes, cboUnits, cboStatusrefresh})
        box->installEventFilter(this);
    // Every change of the current page, by the user or by code, runs the page handling.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMain::SSTab1_Click);
    connect(btnMainExit, &QPushButton::clicked, this, &frmMain::btnMainExit_Click);
    connect(lblSavestatusdata, &QPushButton::clicked, this, &frmMain::lblSavestatusdata_Click);
    connect(lblSavestatusdata1, &QPushButton::clicked, this, &frmMain::lblSavestatusdata1_Click);
    connect(btnStartBootLoader, &QPushButton::clicked, this, &frmMain::btnStartBootLoader_Click);
    connect(btnMainBack, &QPushButton::clicked, this, &frmMain::btnMainBack_Click);
    connect(lblManufacturingTests, &QPushButton::clicked, this, &frmMain::lblManufacturingTests_Click);
    connect(ComViewPlot, &QPushButton::clicked, this, &frmMain::ComViewPlot_Click);

    // Only connects each timer's timeout to its handler; none of the timers is started in this
    // file.
    connect(&tmrGetNodeId.timer(), &QTimer::timeout, this, &frmMain::tmrGetNodeId_Timer);
    connect(&tmrStatusDisplay.timer(), &QTimer::timeout, this, &frmMain::tmrStatusDisplay_Timer);
    connect(&tmrLogData.timer(), &QTimer::timeout, this, &frmMain::tmrLogData_Timer);
    connect(&tmrMessage.timer(), &QTimer::timeout, this, &frmMain::tmrMessage_Timer);
}

} // namespace zelk
