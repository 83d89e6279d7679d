/*
 * Builds the dialog's controls at fixed twip positions and carries out its two buttons. open names
 * the axis and fills in the entries. Each button passes the entries, the console's current unit
 * factors and its limits to setAxisRange or defaultAxisRange. It writes back through
 * PlotConsole::setAxisLimits only what those functions return as stored. A refused entry keeps the
 * dialog open for correction, and every other outcome closes it through closeDialog.
 */
#include "plots/AxisRangeDialog.h"

#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "plots/AxisRange.h"
#include "plots/PlotConsole.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

AxisRangeDialog::AxisRangeDialog() {
    setObjectName(QStringLiteral("frmMaxMin"));
    setWindowTitle(windowCaption());
    setClientTwips(4750, 2220);

    rangeFrame = new QGroupBox(QStringLiteral("Plot Properties"), this);
    rangeFrame->setFont(Look::font(QStringLiteral("Arial"), 9.5, true));
    rangeFrame->setGeometry(Look::rect(120, 60, 4510, 2040));

    maxLabel = new QLabel(QStringLiteral("Max"), rangeFrame);
    maxLabel->setGeometry(Look::rect(240, 420, 600, 300));
    // These starting texts are shown only until open puts the axis's own texts in.
    maxEntry = new QLineEdit(QStringLiteral("1000"), rangeFrame);
    maxEntry->setGeometry(Look::rect(900, 390, 1200, 345));
    minLabel = new QLabel(QStringLiteral("Min"), rangeFrame);
    minLabel->setGeometry(Look::rect(240, 960, 600, 300));
    minEntry = new QLineEdit(QStringLiteral("0"), rangeFrame);
    minEntry->setGeometry(Look::rect(900, 930, 1200, 345));

    // Hidden until a Set is refused as out of range; its text is then replaced by the hint for
    // that axis.
    rangeHintLabel = new QLabel(QStringLiteral("[-200 - 500]"), rangeFrame);
    rangeHintLabel->setGeometry(Look::rect(2280, 660, 2100, 300));
    Look::setForeColour(*rangeHintLabel, Look::Blue);
    rangeHintLabel->hide();

    defaultButton = new QPushButton(QStringLiteral("Default"), rangeFrame);
    defaultButton->setGeometry(Look::rect(600, 1500, 1500, 375));
    setButton = new QPushButton(QStringLiteral("Set"), rangeFrame);
    setButton->setGeometry(Look::rect(2400, 1500, 1500, 375));

    // Neither button closes the dialog by itself; each handler decides whether to close.
    connect(setButton, &QPushButton::clicked, this, &AxisRangeDialog::onSetClicked);
    connect(defaultButton, &QPushButton::clicked, this, &AxisRangeDialog::onDefaultClicked);
    // The dialog has no Cancel button: Escape closes it as the close box does, storing nothing.
    setEscapeAction([this] { close(); });

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(rangeFrame, "frameRange");
    nameControl(maxLabel, "lblMax");
    nameControl(maxEntry, "txtPlotMax");
    nameControl(minLabel, "lblMin");
    nameControl(minEntry, "txtPlotMin");
    nameControl(rangeHintLabel, "lblY_Range");
    nameControl(defaultButton, "btnPropertiesDefault");
    nameControl(setButton, "btnPropertiesClose");
}

// Shows the window first, then fills in the axis, caption and texts; calling it again while the
// dialog is open switches it to another axis with new texts.
void AxisRangeDialog::open(PlotAxis axis, const QString& maxText, const QString& minText) {
    show();
    m_axis = axis;
    rangeFrame->setTitle(plotAxisCaption(axis));
    maxEntry->setText(maxText);
    minEntry->setText(minText);
}

void AxisRangeDialog::onSetClicked() {
    const AxisRangeSet result =
        setAxisRange(m_axis, maxEntry->text(), minEntry->text(), PlotConsole::C_to_F(),
                     PlotConsole::kPa_bar_psi(), PlotConsole::axisLimits());
    // An out-of-range entry shows the hint, and a top not above the bottom shows a message box.
    // Both return with the dialog still shown, so the entries can be corrected.
    switch (result.outcome) {
    case AxisRangeSet::Outcome::OutOfRange:
        rangeHintLabel->setText(result.hint);
        rangeHintLabel->show();
        return;
    case AxisRangeSet::Outcome::MaxNotAboveMin:
        Prompts::message(QStringLiteral("Max has to be greater than Min"), QStringLiteral("ZELK GUI"),
                         Prompts::Buttons::Ok, Prompts::Icon::Information);
        return;
    case AxisRangeSet::Outcome::Stored:
        // The hint is hidden after a stored range, so it does not show on the next open.
        PlotConsole::setAxisLimits(result.limits);
        rangeHintLabel->hide();
        break;
    // With no axis, nothing is stored and the dialog closes just as after a stored range.
    case AxisRangeSet::Outcome::NoAxis:
        break;
    }
    closeDialog();
}

void AxisRangeDialog::onDefaultClicked() {
    const AxisRangeDefault result = defaultAxisRange(m_axis, PlotConsole::C_to_F(),
                                                     PlotConsole::kPa_bar_psi(), PlotConsole::axisLimits());
    // With an axis, the boxes take the default texts and the console its default limits; without
    // one, the dialog closes with nothing changed.
    if (result.axisKnown) {
        maxEntry->setText(result.maxText);
        minEntry->setText(result.minText);
        PlotConsole::setAxisLimits(result.limits);
    }
    closeDialog();
}

void AxisRangeDialog::closeDialog() {
    // Shared by the closing paths of both buttons; Escape goes through close() instead.
    hide();
    unload();
}

} // namespace zelk
