/*
 * Qt Test checks of the layout and painting of the console and batch windows. The harness wraps
 * each test slot in beginTest and endTest, and most slots take rows from a matching _data slot.
 * Each test gets a form from Forms, shows it and processes events so geometry has settled. It then
 * checks widget geometry, palette roles, or pixels from grabbed images. The two helpers compare
 * grabbed images to find where a caption was drawn and where a frame border lies.
 */
#include "ConsoleTestData.h"

#include "console/BatchAdvancedWindow.h"
#include "console/BatchBasicWindow.h"
#include "console/ConsoleWindow.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "support/Controls.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

using namespace zelk;

namespace {

// The colour expected beneath the controls of each console page, made through Look::colour;
// controls that carry a palette role must not take it on.
const QColor kPeach = Look::colour(0x00C0E0FF);

// Shows the window and handles pending events before returning, so geometry and palettes read by
// the caller are those of the laid-out window.
ConsoleWindow& shownConsole() {
    ConsoleWindow& c = Forms::get<ConsoleWindow>();
    c.show();
    QCoreApplication::processEvents();
    return c;
}

// The smallest rectangle holding every pixel in which the two images differ; empty when none does.
QRect differingPixels(const QImage& a, const QImage& b) {
    // A null QRect grows by union with each 1x1 hit. For example, differences at (3,4) and (7,2)
    // give x 3..7 and y 2..4. The scan covers a's size; callers pass two grabs of the same widget.
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// The first row from the top in which the column differs from its top pixel.
int firstLineInColumn(const QImage& image, int x) {
    // Row 0 is the reference, so the scan starts at 1; -1 means the whole column is one colour.
    for (int y = 1; y < image.height(); ++y)
        if (image.pixel(x, y) != image.pixel(x, 0))
            return y;
    return -1;
}

} // namespace

class TestLayout : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    // Each test starts and ends through the WindowTest fixture, so no form state carries over
    // between tests.
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // ---- The console ----

    void statusLineRunsAlongTheBottom_data() {
        // Each row is a message that the status line must show on one line at its own font.
        QTest::addColumn<QString>("text");
        QTest::newRow("paused") << "Data recording and/or plot updating paused. Return to Status screen to "
                                   "continute recording.";
        QTest::newRow("node timed out, longest item")
            << "Warning: Unit_247_Missing unit in h communication timed out";
        QTest::newRow("read failed") << "Can't get system advanced setting information!";
    }
    void statusLineRunsAlongTheBottom() {
        QFETCH(QString, text);
        ConsoleWindow& c = shownConsole();
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
        const QRect line = statusLine.geometry();
        const QRect frame = test::control<QFrame>(c, "fraStatus").geometry();

        // The line sits below the fraStatus frame and inside the window, starts left of the frame
        // and reaches at least its right edge.
        QVERIFY(line.top() > frame.bottom());
        QVERIFY(line.bottom() < c.height());
        QVERIFY(line.left() < frame.left());
        QVERIFY(line.right() >= frame.right());
        // One line, never broken.
        QVERIFY(!statusLine.wordWrap());
        const QFontMetrics metrics(statusLine.font());
        // Both the font height and the text width must fit the contents rectangle; a failure
        // reports the text that overflowed.
        QVERIFY(metrics.height() <= statusLine.contentsRect().height());
        QVERIFY2(metrics.horizontalAdvance(text) <= statusLine.contentsRect().width(), qPrintable(text));
    }

    void frameColourStaysOnTheFrameAndItsPages_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::newRow("entry box") << "txtCFSuperheat" << int(QPalette::Base);
        QTest::newRow("entry box, advanced page") << "txtGain1" << int(QPalette::Base);
        QTest::newRow("read-only value box") << "txtSerialNum" << int(QPalette::Base);
        QTest::newRow("option indicator") << "OptSHCMode" << int(QPalette::Base);
        QTest::newRow("option indicator, advanced page") << "OptPassiveCC" << int(QPalette::Base);
        QTest::newRow("button on a page") << "lblConfigSet" << int(QPalette::Button);
        QTest::newRow("combo box") << "cboControlScheme" << int(QPalette::Button);
    }
    void frameColourStaysOnTheFrameAndItsPages() {
        QFETCH(QString, control);
        QFETCH(int, role);
        ConsoleWindow& c = shownConsole();
        // Lets a data row name its control by string; an unknown name yields null and fails the
        // QVERIFY below.
        const QHash<QString, QWidget*> controls{
            {"txtCFSuperheat", &test::control<QLineEdit>(c, "txtCFSuperheat")},
            {"txtGain1", &test::control<QLineEdit>(c, "txtGain1")},
            {"txtSerialNum", &test::control<QLineEdit>(c, "txtSerialNum")},
            {"OptSHCMode", &test::control<QRadioButton>(c, "OptSHCMode", 1)},
            {"OptPassiveCC", &test::control<QRadioButton>(c, "OptPassiveCC", 1)},
            {"lblConfigSet", &test::control<QPushButton>(c, "lblConfigSet")},
            {"cboControlScheme", &test::control<QComboBox>(c, "cboControlScheme")}};
        const QWidget* widget = controls.value(control);
        QVERIFY(widget);
        const auto r = static_cast<QPalette::ColorRole>(role);

        // The control must keep the window's own colour for the row's role and must not have taken
        // on kPeach from its frame or page.
        QCOMPARE(widget->palette().color(r), c.palette().color(r));
        QVERIFY(widget->palette().color(r) != kPeach);
    }

    void pagesShowTheFrameColour() {
        ConsoleWindow& c = shownConsole();
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        // Each tab is made current before grabbing, and the pixel is taken at mid width, 3 pixels
        // above the page bottom, clear of frames and buttons.
        for (int page = 0; page < pages.count(); ++page) {
            QWidget* p = pages.widget(page);
            pages.setCurrentIndex(page);
            const QImage image = p->grab().toImage();
            // Below the frames and buttons of every page.
            QCOMPARE(QColor(image.pixel(p->width() / 2, p->height() - 3)), kPeach);
        }
        // An entry box on a page is painted in the base colour.
        pages.setCurrentIndex(1);
        // Sampled 5 pixels in from the right at mid height, away from any text at the left.
        const QImage entry = test::control<QLineEdit>(c, "txtCFSuperheat").grab().toImage();
        QCOMPARE(QColor(entry.pixel(entry.width() - 5, entry.height() / 2)),
                 c.palette().color(QPalette::Base));
    }

    void recordCaptionsShowWhole_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("points");
        // The rows cover both buttons at each font size and caption they show; the trailing-space
        // captions are their own case.
        QTest::newRow("multi, idle at design") << true << "Record Multi Data" << 11.5;
        QTest::newRow("multi, idle after a stop") << true << "Record Multi Data" << 11.0;
        QTest::newRow("multi, idle after leaving") << true << "Record Multi Data " << 11.0;
        QTest::newRow("multi, recording") << true << "Recording Multi Data" << 9.0;
        QTest::newRow("single, idle at design") << false << "Record Data" << 11.5;
        QTest::newRow("single, idle after a stop") << false << "Record Data" << 11.0;
        QTest::newRow("single, idle after leaving") << false << "Record Data " << 11.0;
        QTest::newRow("single, recording") << false << "Recording Data" << 9.0;
    }
    void recordCaptionsShowWhole() {
        QFETCH(bool, multi);
        QFETCH(QString, caption);
        QFETCH(double, points);
        ConsoleWindow& c = shownConsole();
        QPushButton* button = multi ? &test::control<QPushButton>(c, "lblSavestatusdata1")
                                    : &test::control<QPushButton>(c, "lblSavestatusdata");
        // Bold Arial at the row's size, so the caption's width depends on the row.
        button->setFont(Look::font("Arial", points, true));
        button->show();

        // One grab without text and one with the caption; the pixels that differ are the caption's
        // ink.
        button->setText(QString());
        const QImage bare = button->grab().toImage();
        button->setText(caption);
        const QImage captioned = button->grab().toImage();

        // A caption cut by the button reaches the edges of the space it may take.
        QStyleOptionButton option;
        option.initFrom(button);
        // The space the style gives button contents. The ink must lie inside it shrunk by 1 pixel
        // on each side, so a caption clipped at the edge touches the border and fails.
        const QRect space = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect ink = differingPixels(bare, captioned);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(space.adjusted(1, 1, -1, -1).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(space.x())
                                .arg(space.y())
                                .arg(space.width())
                                .arg(space.height())));
    }

    // ---- The batch windows ----

    void batchNodeListShowsWholeItems_data() {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("basic") << false;
        QTest::newRow("advanced") << true;
    }
    void batchNodeListShowsWholeItems() {
        QFETCH(bool, advanced);
        // Item texts of three digits and the first 16 characters of the remark.
        QVERIFY(test::seedNetwork({{50, "Missing unit in hall B"}, {5, ""}, {247, "Freezer room 12"}}));
        // Both windows are used through their shared BatchWindow base, so one body tests each row.
        BatchWindow& w = advanced ? static_cast<BatchWindow&>(Forms::get<BatchAdvancedWindow>())
                                  : static_cast<BatchWindow&>(Forms::get<BatchBasicWindow>());
        w.show();
        QCoreApplication::processEvents();
        QListWidget* list = &test::control<QListWidget>(w, "cboNodesList");
        QCOMPARE(list->item(0)->text(), QString("050_Missing unit in "));

        // Each item's visual rectangle must end inside the viewport, and no horizontal scrolling
        // may be possible.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->visualItemRect(list->item(i)).right() < list->viewport()->width(),
                     qPrintable(list->item(i)->text()));
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    void nestedFrameCaptionsClearOfTheBorder_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("batch advanced settings") << "batch";
        QTest::newRow("console, Advanced Settings page") << "console";
    }
    void nestedFrameCaptionsClearOfTheBorder() {
        QFETCH(QString, window);
        QList<QGroupBox*> frames;
        // The batch window's frames, or the console's tab 2, which is made current so its frames
        // are laid out.
        if (window == "batch") {
            BatchAdvancedWindow& w = Forms::get<BatchAdvancedWindow>();
            w.show();
            frames = {&test::control<QGroupBox>(w, "fraMISC"), &test::control<QGroupBox>(w, "Frame3"),
                      &test::control<QGroupBox>(w, "Frame4")};
        } else {
            ConsoleWindow& c = shownConsole();
            test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
            frames = {&test::control<QGroupBox>(c, "Frame2"), &test::control<QGroupBox>(c, "Frame3")};
        }
        QCoreApplication::processEvents();
        for (QGroupBox* nested : frames) {
            // Each listed frame must sit directly inside another group box, whose grab is searched
            // for the border.
            auto* parent = qobject_cast<QGroupBox*>(nested->parentWidget());
            QVERIFY(parent);
            const QImage image = parent->grab().toImage();
            // The parent's top border, where no frame inside reaches.
            const int border = firstLineInColumn(image, image.width() - 4);
            QVERIFY(border >= 0);
            QVERIFY2(nested->geometry().top() > border, qPrintable(nested->title()));
        }
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
