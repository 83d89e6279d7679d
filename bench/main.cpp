#include "Benchmarks.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

namespace zelk::bench {

void progress(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace zelk::bench

// zelk_bench [--repeats N] [--handicap-us N] [master] [trend] [site]: runs the groups named (all without one)
// and prints one table. Exit status 0: every target met; 1: a target missed or a measure not run.
int main(int argc, char** argv) {
    // Windows are painted into memory: no display is needed, and a desktop's compositor does not
    // weigh on the figures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    zelk::bench::Options options;
    QStringList groups;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeats") && i + 1 < args.size()) {
            options.repeats = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--handicap-us") && i + 1 < args.size()) {
            options.handicapUs = std::max(0, args[++i].toInt());
        } else if (args[i] == QLatin1String("master") || args[i] == QLatin1String("trend") ||
                   args[i] == QLatin1String("site")) {
            groups.append(args[i]);
        } else {
            std::fprintf(stderr,
                         "usage: zelk_bench [--repeats N] [--handicap-us N] [master] [trend] [site]\n");
            return 2;
        }
    }
    if (groups.isEmpty())
        groups = {QStringLiteral("master"), QStringLiteral("trend"), QStringLiteral("site")};

    const int cpu = zelk::bench::keepToOneProcessor();
    zelk::bench::progress(cpu >= 0 ? QStringLiteral("on processor %1 only").arg(cpu)
                                   : QStringLiteral("on every processor (could not keep to one)"));
    zelk::bench::Table table;
    if (groups.contains(QLatin1String("master")))
        zelk::bench::benchMaster(options, table);
    if (groups.contains(QLatin1String("trend")))
        zelk::bench::benchTrend(options, table);
    if (groups.contains(QLatin1String("site")))
        zelk::bench::benchSite(options, table);

    std::fputs(qPrintable(table.text()), stdout);
    return table.missed() == 0 ? 0 : 1;
}
