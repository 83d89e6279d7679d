/*
 * Edits the maximum and minimum of one plot axis in a small dialog whose group box title names the
 * axis. The window that opens it retitles the box and fills both fields. Set passes the title,
 * both texts, the console's unit choices and the current limits to SetAxisRange and acts on the
 * outcome; Default asks DefaultAxisRange for the axis's default pair. Limits are stored through
 * PlotConsole, and both buttons end in closeDialog, which hides and then unloads the form.
 */
#include "plots/frmMaxMin.h"

#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "plots/AxisRange.h"
#include "plots/PlotConsole.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

frmMaxMin::frmMaxMin() {
    setObjectName(QStringLiteral("frmMaxMin"));
    setWindowTitle(WindowCaption());
    setClientTwips(4750, 2220);

    frameRange = new QGroupBox(QStringLiteral("Plot Properties"), this);
    frameRange->setFont(Look::font(QStringLiteral("Arial"), 9.5, true));
    frameRange->setGeometry(Look::rect(120, 60, 4510, 2040));

    lblMax = new QLabel(QStringLiteral("Max"), frameRange);
    lblMax->setGeometry(Look::rect(240, 420, 600, 300));
    txtPlotMax = new QLineEdit(QStringLiteral("1000"), frameRange);
    txtPlotMax->setGeometry(Look::rect(900, 390, 1200, 345));
    lblMin = new QLabel(QStringLiteral("Min"), frameRange);
    lblMin->setGeometry(Look::rect(240, 960, 600, 300));
    txtPlotMin = new QLineEdit(QStringLiteral("0"), frameRange);
    txtPlotMin->setGeometry(Look::rect(900, 930, 1200, 345));

    // The range hint stays hidden until Set meets an out-of-range value; its text is then replaced
    // by the hint SetAxisRange returns.
    lblY_Range = new QLabel(QStringLiteral("[-200 - 500]"), frameRange);
    lblY_Range->setGeometry(Look::rect(2280, 660, 2100, 300));
    Look::setForeColour(*lblY_Range, Look::Blue);
    lblY_Range->hide();

    btnPropertiesDefault = new QPushButton(QStringLiteral("Default"), frameRange);
    btnPropertiesDefault->setGeometry(Look::rect(600, 1500, 1500, 375));
    btnPropertiesClose = new QPushButton(QStringLiteral("Set"), frameRange);
    btnPropertiesClose->setGeometry(Look::rect(2400, 1500, 1500, 375));

    connect(btnPropertiesClose, &QPushButton::clicked, this, &frmMaxMin::btnPropertiesClose_Click);
    connect(btnPropertiesDefault, &QPushButton::clicked, this, &frmMaxMin::btnPropertiesDefault_Click);
    // The dialog has no Cancel button: Escape closes it as the close box does, storing nothing.
    setEscapeAction([this] { close(); });
}

void frmMaxMin::btnPropertiesClose_Click() {
    // The title the opener put on the group box is passed as the axis name, together with both
    // texts as typed.
    const AxisRangeSet result =
        SetAxisRange(frameRange->title(), txtPlotMax->text(), txtPlotMin->text(), PlotConsole::C_to_F(),
                     PlotConsole::kPa_bar_psi(), PlotConsole::axisLimits());
    switch (result.outcome) {
    // Out of range and Max not above Min both return before closeDialog, so the dialog stays open
    // with the user's texts for correction.
    case AxisRangeSet::Outcome::OutOfRange:
        lblY_Range->setText(result.hint);
        lblY_Range->show();
        return;
    case AxisRangeSet::Outcome::MaxNotAboveMin:
        Prompts::message(QStringLiteral("Max has to be greater than Min"), QStringLiteral("ZELK GUI"),
                         Prompts::Buttons::Ok, Prompts::Icon::Information);
        return;
    case AxisRangeSet::Outcome::Stored:
        PlotConsole::setAxisLimits(result.limits);
        lblY_Range->hide();
        break;
    // With no axis recognised nothing is stored, yet the dialog still closes.
    case AxisRangeSet::Outcome::NoAxis:
        break;
    }
    closeDialog();
}

void frmMaxMin::btnPropertiesDefault_Click() {
    const AxisRangeDefault result = DefaultAxisRange(frameRange->title(), PlotConsole::C_to_F(),
                                                     PlotConsole::kPa_bar_psi(), PlotConsole::axisLimits());
    // An unknown axis leaves the fields and the stored limits unchanged; the dialog closes either
    // way.
    if (result.axisKnown) {
        txtPlotMax->setText(result.maxText);
        txtPlotMin->setText(result.minText);
        PlotConsole::setAxisLimits(result.limits);
    }
    closeDialog();
}

void frmMaxMin::closeDialog() {
    Hide();
    Unload();
}

} // namespace zelk
