/*
 * Checks that every window exposes exactly the named controls, with the classes a hand-written
 * list expects. Each data row pairs a loader, which fetches the window through Forms::get, with
 * that window's Control array. The test looks up each listed name, checks its class through
 * QObject::inherits, and counts how many descendants share the name. It then walks all named
 * descendants to flag any that are not listed, skipping the parts Qt builds itself. All faults of
 * a window are collected and reported in a single failure.
 */
#include "console/BatchAdvancedWindow.h"
#include "console/BatchBasicWindow.h"
#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "hub/SurveyLogViewer.h"
#include "link/LineSettingsAccessDialog.h"
#include "link/LineSettingsDialog.h"
#include "link/PortWindow.h"
#include "link/SplashWindow.h"
#include "platform/Forms.h"
#include "plots/AxisRangeDialog.h"
#include "plots/TrendWindow.h"
#include "service/BatchExtrasAccessDialog.h"
#include "service/FactoryAccessDialog.h"
#include "service/FirmwareHandOffWindow.h"
#include "support/Controls.h"
#include "support/WindowTest.h"

#include <QList>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <iterator>

using namespace zelk;

namespace {

// A control as a window must have it: its objectName and its class (or one it derives from).
struct Control {
    // This is matched exactly against objectName, including any index written in parentheses, such
    // as "OptRefrigerant(3)".
    const char* name;
    // This is passed to QObject::inherits, so a base class accepts every subclass. A class in a
    // namespace must be written with its namespace, as the meta-object reports it.
    const char* className;
};

// The names every window's controls answer to, written out rather than gathered from the code: a
// rename made by mistake changes the code and what it names alike, and only a list kept apart from
// both notices it. Items of a control array are listed one by one.
const Control kSplashWindow[] = {
    {"Timer1", "QTimer"},
};

// Order within an array does not matter, because every lookup is by name.
const Control kPortWindow[] = {
    {"frm_CommportSetup_Multi", "QGroupBox"},
    {"lblCommPortInfo", "QLabel"},
    {"txtPortNumForMulti", "QLineEdit"},
    {"lblPortNumForMultiRange", "QLabel"},
    {"cmdComSetting", "QPushButton"},
    {"cboConfigNext", "QPushButton"},
    {"cboExit", "QPushButton"},
};

// This list equals those of the two access dialogs further down, but each window keeps its own
// array, so a change to one dialog fails only that dialog's row.
const Control kLineSettingsAccessDialog[] = {
    {"lblPassword", "QLabel"},
    {"txtManufacturerPW", "QLineEdit"},
    {"btnPWset", "QPushButton"},
    {"btnPWCancel", "QPushButton"},
};

// The same button names appear in other windows. Uniqueness is checked only within one window, so
// repeats across windows are no conflict.
const Control kLineSettingsDialog[] = {
    {"fraFirmware", "QGroupBox"},
    {"cmbComPortSettings", "QComboBox"},
    {"btnPWset", "QPushButton"},
    {"btnPWCancel", "QPushButton"},
    {"fraGui", "QGroupBox"},
    {"cboConfigType", "QComboBox"},
    {"cmdUpdateConfigureFile", "QPushButton"},
    {"btnGUIComTypeCancel", "QPushButton"},
};

// The walk covers every named QObject descendant, not only widgets, so menus, actions and timers
// must be listed too. Names must be written exactly as the window sets them, character for
// character.
const Control kHubWindow[] = {
    {"frmAddSlaveID", "QGroupBox"},
    {"Label2", "QLabel"},
    {"Label1", "QLabel"},
    {"Label3", "QLabel"},
    {"txtOldSlaveID", "QLineEdit"},
    {"txtNewSlaveID", "QLineEdit"},
    {"txtNewRemark", "QLineEdit"},
    {"btnWriteSlaveID", "QPushButton"},
    {"Frame1", "QGroupBox"},
    {"Label4", "QLabel"},
    {"cboSlaveIDList", "QListWidget"},
    {"cmdDelfromList", "QPushButton"},
    {"cboConfigBack", "QPushButton"},
    {"cmdTestDB", "QPushButton"},
    {"lblconfigure", "QLabel"},
    {"menuBar", "QMenuBar"},
    {"menuFile", "QMenu"},
    {"menuImport", "QAction"},
    {"menuExport", "QAction"},
    {"menuConfig", "QMenu"},
    {"menuBasicSetting", "QAction"},
    {"menuAdvSetting", "QAction"},
    {"menuClearDB", "QAction"},
    {"menuDeviceDiscoery", "QMenu"},
    {"menuQuickDiscovery", "QAction"},
    {"menuNormalDiscovery", "QAction"},
    {"menuFullDiscovery", "QAction"},
    {"Timer1", "QTimer"},
    {"Timer2", "QTimer"},
};

// Only the class column is checked, never a name's prefix, so a name beginning with "lbl" can
// belong to a push button.
const Control kSurveyLogViewer[] = {
    {"Label1", "QLabel"},        {"txtTestResultLog", "QPlainTextEdit"},
    {"Command1", "QPushButton"}, {"lblSaveResult", "QPushButton"},
    {"lblExit", "QPushButton"},
};

// Label3 here and Label3 in the hub window are separate objects in separate windows. Each item of
// a control array is a separate entry, so dropping one index or adding a seventh caption fails
// this row.
const Control kConsoleWindow[] = {
    {"lblSHCNodeId", "QLabel"},
    {"cboNodes", "QComboBox"},
    {"lblUnit", "QLabel"},
    {"cboUnits", "QComboBox"},
    {"lblStatusRefresh", "QLabel"},
    {"cboStatusrefresh", "QComboBox"},
    {"lblSavestatusdata1", "QPushButton"},
    {"lblSavestatusdata", "QPushButton"},
    {"btnStartBootLoader", "QPushButton"},
    {"ComViewPlot", "QPushButton"},
    {"lblManufacturingTests", "QPushButton"},
    {"btnMainBack", "QPushButton"},
    {"btnMainExit", "QPushButton"},
    {"lblProcessing", "QLabel"},
    {"fraStatus", "QFrame"},
    {"SSTab1", "QTabWidget"},
    {"frmCalculatedData", "QGroupBox"},
    {"frmAlarm", "QGroupBox"},
    {"frmSystemInfo", "QGroupBox"},
    {"lblMeasurePrus", "QLabel"},
    {"lblMsgTemp", "QLabel"},
    {"lblMsgSecondTemp", "QLabel"},
    {"lblCalSH", "QLabel"},
    {"lblValvecommand", "QLabel"},
    {"lblSystemState", "QLabel"},
    {"lblAlarm", "QLabel"},
    {"txtSerialNum", "QLineEdit"},
    {"txtHardware", "QLineEdit"},
    {"txtSoftware", "QLineEdit"},
    {"lblRefrigerant", "QLabel"},
    {"lblSupplyPower", "QLabel"},
    {"lblDeviceMode", "QLabel"},
    {"lblTargetPrss", "QLabel"},
    {"lblControlScheme", "QLabel"},
    {"lblTargetSh", "QLabel"},
    {"lblBootloaderType", "QLabel"},
    {"lblComPortSettings", "QLabel"},
    {"lblPressureUnit", "QLabel"},
    {"lblC_F(0)", "QLabel"},
    {"lblC_F(1)", "QLabel"},
    {"lblC_F(2)", "QLabel"},
    {"lblC_F(3)", "QLabel"},
    {"lblC_F(4)", "QLabel"},
    {"lblC_F(5)", "QLabel"},
    {"frmSHCMode", "QGroupBox"},
    {"OptSHCMode(0)", "QRadioButton"},
    {"OptSHCMode(1)", "QRadioButton"},
    {"frmRefrigerant", "QGroupBox"},
    {"OptRefrigerant(0)", "QRadioButton"},
    {"OptRefrigerant(1)", "QRadioButton"},
    {"OptRefrigerant(2)", "QRadioButton"},
    {"OptRefrigerant(3)", "QRadioButton"},
    {"OptRefrigerant(4)", "QRadioButton"},
    {"OptRefrigerant(5)", "QRadioButton"},
    {"OptRefrigerant(6)", "QRadioButton"},
    {"OptRefrigerant(7)", "QRadioButton"},
    {"OptRefrigerant(8)", "QRadioButton"},
    {"OptRefrigerant(9)", "QRadioButton"},
    {"OptRefrigerant(10)", "QRadioButton"},
    {"OptRefrigerant(11)", "QRadioButton"},
    {"OptRefrigerant(12)", "QRadioButton"},
    {"OptRefrigerant(13)", "QRadioButton"},
    {"OptRefrigerant(14)", "QRadioButton"},
    {"OptRefrigerant(15)", "QRadioButton"},
    {"OptRefrigerant(16)", "QRadioButton"},
    {"fraSetMode", "QGroupBox"},
    {"Label60", "QLabel"},
    {"txtCFSuperheat", "QLineEdit"},
    {"lblSHRange", "QLabel"},
    {"lblPWM", "QLabel"},
    {"txtValveCommand", "QLineEdit"},
    {"ibiPercent(2)", "QLabel"},
    {"lblValveCmdBValidate", "QLabel"},
    {"txtModeFrequency", "QLineEdit"},
    {"lblConfigSet", "QPushButton"},
    {"lblConfgExit", "QPushButton"},
    {"fraMISC", "QGroupBox"},
    {"Label17", "QLabel"},
    {"cboControlScheme", "QComboBox"},
    {"lblDuration", "QLabel"},
    {"txtGain1", "QLineEdit"},
    {"lblGain1Range", "QLabel"},
    {"lblMISCGain", "QLabel"},
    {"txtGain2", "QLineEdit"},
    {"lblGain2Range", "QLabel"},
    {"Label24", "QLabel"},
    {"txtFloodCtrlSH", "QLineEdit"},
    {"lblFloodCtrlRange", "QLabel"},
    {"lblMaxCommMin", "QLabel"},
    {"txtSensitivity", "QLineEdit"},
    {"lblSensitivityRange", "QLabel"},
    {"fraCleanCycle", "QGroupBox"},
    {"Frame2", "QGroupBox"},
    {"OptPassiveCC(0)", "QRadioButton"},
    {"OptPassiveCC(1)", "QRadioButton"},
    {"Frame3", "QGroupBox"},
    {"OptCleanCycle(0)", "QRadioButton"},
    {"OptCleanCycle(1)", "QRadioButton"},
    {"OptCleanCycle(2)", "QRadioButton"},
    {"lblDuration_adv", "QLabel"},
    {"txtCCInterval", "QLineEdit"},
    {"lblCleanMins", "QLabel"},
    {"lblCCIntervalRange", "QLabel"},
    {"frmMoreAdvancedItems", "QGroupBox"},
    {"Label3", "QLabel"},
    {"optPWMToggle(0)", "QRadioButton"},
    {"optPWMToggle(1)", "QRadioButton"},
    {"Label19", "QLabel"},
    {"txtFloodRoC", "QLineEdit"},
    {"Label21", "QLabel"},
    {"lblFloodRoCRange", "QLabel"},
    {"lblAdvSettingSet", "QPushButton"},
    {"lblMISCExit", "QPushButton"},
    {"tmrGetNodeId", "QTimer"},
    {"tmrStatusDisplay", "QTimer"},
    {"tmrLogData", "QTimer"},
    {"tmrMessage", "QTimer"},
};

// A window may carry only some items of an array: here just index 3 of the captions exists, and
// only it is listed.
const Control kBatchBasicWindow[] = {
    {"frmChooseNodes", "QGroupBox"},
    {"cboUnits", "QComboBox"},
    {"cboNodesList", "QListWidget"},
    {"cmdSelectNodesOK", "QPushButton"},
    {"Frame1", "QGroupBox"},
    {"frmRefrigerant", "QGroupBox"},
    {"OptRefrigerant(0)", "QRadioButton"},
    {"OptRefrigerant(1)", "QRadioButton"},
    {"OptRefrigerant(2)", "QRadioButton"},
    {"OptRefrigerant(3)", "QRadioButton"},
    {"OptRefrigerant(4)", "QRadioButton"},
    {"OptRefrigerant(5)", "QRadioButton"},
    {"OptRefrigerant(6)", "QRadioButton"},
    {"OptRefrigerant(7)", "QRadioButton"},
    {"OptRefrigerant(8)", "QRadioButton"},
    {"OptRefrigerant(9)", "QRadioButton"},
    {"OptRefrigerant(10)", "QRadioButton"},
    {"OptRefrigerant(11)", "QRadioButton"},
    {"OptRefrigerant(12)", "QRadioButton"},
    {"OptRefrigerant(13)", "QRadioButton"},
    {"OptRefrigerant(14)", "QRadioButton"},
    {"OptRefrigerant(15)", "QRadioButton"},
    {"OptRefrigerant(16)", "QRadioButton"},
    {"frmSHCMode", "QGroupBox"},
    {"OptSHCMode(0)", "QRadioButton"},
    {"OptSHCMode(1)", "QRadioButton"},
    {"fraSetMode", "QGroupBox"},
    {"txtCFSuperheat", "QLineEdit"},
    {"lblC_F(3)", "QLabel"},
    {"lblSHRange", "QLabel"},
    {"txtValveCommand", "QLineEdit"},
    {"lblValveCmdBValidate", "QLabel"},
    {"txtModeFrequency", "QLineEdit"},
    {"lblModeFrqdisplay", "QLabel"},
    {"lblConfigSet", "QPushButton"},
    {"lblConfgExit", "QPushButton"},
    {"timer_batchbasic", "QTimer"},
};

// The test checks names and classes, not which group box holds a control, so moving a control to
// another frame still passes.
const Control kBatchAdvancedWindow[] = {
    {"frmChooseNodes", "QGroupBox"},
    {"cboUnits", "QComboBox"},
    {"cboNodesList", "QListWidget"},
    {"cmdSelectNodesOK", "QPushButton"},
    {"Frame1", "QGroupBox"},
    {"fraMISC", "QGroupBox"},
    {"cboControlScheme", "QComboBox"},
    {"txtGain1", "QLineEdit"},
    {"lblGain1Range", "QLabel"},
    {"txtGain2", "QLineEdit"},
    {"lblGain2Range", "QLabel"},
    {"txtFloodCtrlSH", "QLineEdit"},
    {"lblC_F(4)", "QLabel"},
    {"lblFloodCtrlRange", "QLabel"},
    {"txtSensitivity", "QLineEdit"},
    {"lblSensitivityRange", "QLabel"},
    {"fraCleanCycle", "QGroupBox"},
    {"Frame3", "QGroupBox"},
    {"OptPassiveCC(0)", "QRadioButton"},
    {"OptPassiveCC(1)", "QRadioButton"},
    {"Frame4", "QGroupBox"},
    {"OptCleanCycle(0)", "QRadioButton"},
    {"OptCleanCycle(1)", "QRadioButton"},
    {"OptCleanCycle(2)", "QRadioButton"},
    {"lblDuration_adv", "QLabel"},
    {"txtCCInterval", "QLineEdit"},
    {"lblCleanMins", "QLabel"},
    {"lblCCIntervalRange", "QLabel"},
    {"lblManufacturingTests", "QPushButton"},
    {"frmMoreAdvancedItems", "QGroupBox"},
    {"optPWMToggle(0)", "QRadioButton"},
    {"optPWMToggle(1)", "QRadioButton"},
    {"txtFloodRoC", "QLineEdit"},
    {"lblFloodRoCRange", "QLabel"},
    {"lblAdvSettingSet", "QPushButton"},
    {"lblMISCExit", "QPushButton"},
    {"timer_batchADV", "QTimer"},
};

// The entries checked as QWidget accept any widget class. The indices in parentheses are the
// window's own numbers, not positions, so lblStart runs 0, 10, 20, 30, 40, 60.
const Control kTrendWindow[] = {
    {"lblSHCNodeId_plot", "QLabel"},
    {"cboNodes_plot", "QComboBox"},
    {"Picture1", "zelk::PlotBox"},
    {"lblStart(0)", "QLabel"},
    {"lblStart(10)", "QLabel"},
    {"lblStart(20)", "QLabel"},
    {"lblStart(30)", "QLabel"},
    {"lblStart(40)", "QLabel"},
    {"lblStart(60)", "QLabel"},
    {"frmSH_Y", "QFrame"},
    {"Frame1", "QFrame"},
    {"frmPressure_Y", "QFrame"},
    {"frmPWM_Y", "QFrame"},
    {"Label8", "QLabel"},
    {"Label6", "QLabel"},
    {"Label12", "QLabel"},
    {"lblC_F(0)", "QLabel"},
    {"lblC_F(1)", "QLabel"},
    {"lblC_F(2)", "QLabel"},
    {"lblC_F(3)", "QLabel"},
    {"lblC_F(4)", "QLabel"},
    {"lblC_F(5)", "QLabel"},
    {"lblC_F(6)", "QLabel"},
    {"lblC_F(7)", "QLabel"},
    {"lblC_F(8)", "QLabel"},
    {"lblC_F(9)", "QLabel"},
    {"lblC_F(10)", "QLabel"},
    {"lblC_F(11)", "QLabel"},
    {"lblC_F(12)", "QLabel"},
    {"Label7(0)", "QLabel"},
    {"Label7(1)", "QLabel"},
    {"Label7(2)", "QLabel"},
    {"Label7(3)", "QLabel"},
    {"Label7(4)", "QLabel"},
    {"Label7(5)", "QLabel"},
    {"Label11(0)", "QLabel"},
    {"Label11(1)", "QLabel"},
    {"Label11(2)", "QLabel"},
    {"Label11(3)", "QLabel"},
    {"Label11(4)", "QLabel"},
    {"Label11(5)", "QLabel"},
    {"Line1(1)", "QWidget"},
    {"Line1(2)", "QWidget"},
    {"Line1(3)", "QWidget"},
    {"Line1(4)", "QWidget"},
    {"Line1(5)", "QWidget"},
    {"lineExteranlTempAxis(0)", "QWidget"},
    {"check_plot(0)", "QCheckBox"},
    {"check_plot(1)", "QCheckBox"},
    {"check_plot(2)", "QCheckBox"},
    {"check_plot(3)", "QCheckBox"},
    {"check_plot(4)", "QCheckBox"},
    {"check_plot(5)", "QCheckBox"},
    {"Label1", "QLabel"},
    {"Label9", "QLabel"},
    {"Label15", "QLabel"},
    {"Label13", "QLabel"},
    {"Label4", "QLabel"},
    {"lblExternalTemp", "QLabel"},
    {"Label5", "QLabel"},
    {"Label10", "QLabel"},
    {"Label14", "QLabel"},
    {"Label2", "QLabel"},
    {"Label16", "QLabel"},
    {"lblExternalTempTitle", "QLabel"},
    {"lblTargetSHPlot", "QLabel"},
    {"lblCalculatedSHPlot", "QLabel"},
    {"lblEvapTempPlot", "QLabel"},
    {"lblPressurePlot", "QLabel"},
    {"lblValvePWMPlot", "QLabel"},
    {"lblExternalTempPlot", "QLabel"},
    {"cmdMainScreenToFront", "QPushButton"},
};

// A name that the window sets but that is missing here is reported as "not in the list".
const Control kAxisRangeDialog[] = {
    {"frameRange", "QGroupBox"},
    {"lblMax", "QLabel"},
    {"txtPlotMax", "QLineEdit"},
    {"lblMin", "QLabel"},
    {"txtPlotMin", "QLineEdit"},
    {"lblY_Range", "QLabel"},
    {"btnPropertiesDefault", "QPushButton"},
    {"btnPropertiesClose", "QPushButton"},
};

// The password part and the transfer part live in one window, so both sets of names are checked
// together.
const Control kFirmwareHandOffWindow[] = {
    {"framePW", "QGroupBox"},
    {"lblBLoderWarning", "QLabel"},
    {"lblPassword", "QLabel"},
    {"txtBootloaderPW", "QLineEdit"},
    {"btnPWset", "QPushButton"},
    {"btnPWCancel", "QPushButton"},
    {"lblSHCNodeId", "QLabel"},
    {"cboNodes", "QComboBox"},
    {"lblBootloaderType", "QLabel"},
    {"cboBootLoaderType", "QComboBox"},
    {"btnBLoaderSet", "QPushButton"},
    {"btnBLoaderRollBack", "QPushButton"},
    {"btnBLoaderComplete", "QPushButton"},
    {"txtBLoaderLog", "QPlainTextEdit"},
};

const Control kFactoryAccessDialog[] = {
    {"lblPassword", "QLabel"},
    {"txtManufacturerPW", "QLineEdit"},
    {"btnPWset", "QPushButton"},
    {"btnPWCancel", "QPushButton"},
};

// Listed separately from the factory dialog even though the entries are the same.
const Control kBatchExtrasAccessDialog[] = {
    {"lblPassword", "QLabel"},
    {"txtManufacturerPW", "QLineEdit"},
    {"btnPWset", "QPushButton"},
    {"btnPWCancel", "QPushButton"},
};

using ControlList = QList<Control>;
using Loader = QWidget& (*)();

template <std::size_t N> ControlList listOf(const Control (&controls)[N]) {
    // The array's length is deduced from its type, so adding an entry needs no count. The copy
    // turns the array into a QList that can travel as test data.
    return ControlList(std::begin(controls), std::end(controls));
}

template <typename Window> QWidget& load() {
    // Each instantiation is a plain function without captures, so its address fits the Loader
    // function-pointer type used in the data rows.
    return Forms::get<Window>();
}

// Qt names the parts it builds into its own widgets (qt_..., and the scroll buttons of a tab bar);
// they are not the program's controls.
bool isQtPart(const QObject& object) {
    // Two separate tests apply: any name beginning with "qt_", and any child of a tab bar whatever
    // its name.
    return object.objectName().startsWith(QLatin1String("qt_")) ||
           qobject_cast<const QTabBar*>(object.parent());
}

} // namespace

// Both types must be registered before QTest::addColumn and QFETCH accept them as column types.
Q_DECLARE_METATYPE(ControlList)
Q_DECLARE_METATYPE(Loader)

class TestControlNames : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every call of a test function, once per data row, so
    // each window is fetched inside its own beginTest and endTest bracket.
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // Each listed name leads to exactly one control of its class in its window, and the window names
    // nothing else: a control renamed, retyped or named twice fails, and so does a name that is not listed.
    // Every fault of a window is told at once.
    void everyControlIsFoundByItsName_data() {
        // Each row carries a loader instead of a window, so a window is built only when its own
        // row runs.
        QTest::addColumn<Loader>("load");
        QTest::addColumn<ControlList>("controls");
        // Row names are the window class names, so a failure message names the window at fault.
        QTest::newRow("SplashWindow") << Loader(&load<SplashWindow>) << listOf(kSplashWindow);
        QTest::newRow("PortWindow") << Loader(&load<PortWindow>) << listOf(kPortWindow);
        QTest::newRow("LineSettingsAccessDialog")
            << Loader(&load<LineSettingsAccessDialog>) << listOf(kLineSettingsAccessDialog);
        QTest::newRow("LineSettingsDialog")
            << Loader(&load<LineSettingsDialog>) << listOf(kLineSettingsDialog);
        QTest::newRow("HubWindow") << Loader(&load<HubWindow>) << listOf(kHubWindow);
        QTest::newRow("SurveyLogViewer") << Loader(&load<SurveyLogViewer>) << listOf(kSurveyLogViewer);
        QTest::newRow("ConsoleWindow") << Loader(&load<ConsoleWindow>) << listOf(kConsoleWindow);
        QTest::newRow("BatchBasicWindow") << Loader(&load<BatchBasicWindow>) << listOf(kBatchBasicWindow);
        QTest::newRow("BatchAdvancedWindow")
            << Loader(&load<BatchAdvancedWindow>) << listOf(kBatchAdvancedWindow);
        QTest::newRow("TrendWindow") << Loader(&load<TrendWindow>) << listOf(kTrendWindow);
        QTest::newRow("AxisRangeDialog") << Loader(&load<AxisRangeDialog>) << listOf(kAxisRangeDialog);
        QTest::newRow("FirmwareHandOffWindow")
            << Loader(&load<FirmwareHandOffWindow>) << listOf(kFirmwareHandOffWindow);
        QTest::newRow("FactoryAccessDialog")
            << Loader(&load<FactoryAccessDialog>) << listOf(kFactoryAccessDialog);
        QTest::newRow("BatchExtrasAccessDialog")
            << Loader(&load<BatchExtrasAccessDialog>) << listOf(kBatchExtrasAccessDialog);
    }
    void everyControlIsFoundByItsName() {
        QFETCH(Loader, load);
        QFETCH(ControlList, controls);
        // The window is read only, and nothing in this test changes it.
        const QWidget& window = load();
        QStringList faults;
        // These collected names serve twice: they find a name listed twice within one array, and
        // they decide later which of the window's names are unlisted.
        QSet<QString> listed;
        for (const Control& control : controls) {
            const QString name = QString::fromLatin1(control.name);
            // The check comes before the insert; otherwise every name would already appear to be
            // present.
            if (listed.contains(name))
                faults << QStringLiteral("%1: listed twice").arg(name);
            listed.insert(name);
            const QObject* found = test::findControl(window, name);
            // A missing control and a wrong class exclude each other, so a name earns at most one
            // of these two faults, e.g. "cboUnits: a QLineEdit, not a QComboBox".
            if (found == nullptr)
                faults << QStringLiteral("%1: not found").arg(name);
            else if (!found->inherits(control.className))
                faults << QStringLiteral("%1: a %2, not a %3")
                              .arg(name, QLatin1String(found->metaObject()->className()),
                                   QLatin1String(control.className));
            // findChildren searches recursively by default and counts every descendant with this
            // name, independently of the lookup above. Two controls sharing a name are reported
            // even when the lookup found one of them.
            const qsizetype sharing = window.findChildren<QObject*>(name).size();
            if (sharing > 1)
                faults << QStringLiteral("%1: %2 controls share it").arg(name, QString::number(sharing));
        }
        // This second pass is what catches names the window sets but the list omits. Objects with
        // an empty name are skipped, so unnamed layouts and helpers never fail the row.
        for (const QObject* object : window.findChildren<QObject*>()) {
            if (!object->objectName().isEmpty() && !isQtPart(*object) &&
                !listed.contains(object->objectName()))
                faults << QStringLiteral("%1: a %2 not in the list")
                              .arg(object->objectName(), QLatin1String(object->metaObject()->className()));
        }
        // The faults are joined with newlines, so one failure shows every problem of the window at
        // once.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The windows are widgets, so this test needs a full QApplication rather than a guiless one.
QTEST_MAIN(TestControlNames)
#include "tst_controlnames.moc"
