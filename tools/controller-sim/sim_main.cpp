// zelk_controller_sim: a demo line of ZELK controllers on a pseudo-terminal, so the program can be
// tried without hardware. Prints the device path; map a COM port to it (or to the --link path).

#include "DemoNodeList.h"
#include "SimController.h"
#include "SimLine.h"

#include "link/RegisterMap.h"

#include <QFile>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <numbers>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void usage() {
    std::cerr << "usage: zelk_controller_sim [--ids 1,2,3] [--link PATH] [--node-list PATH] [--check-line]\n"
                 "  --ids         device IDs of the controllers on the line (1..247)\n"
                 "  --link PATH   also make PATH a symbolic link to the line's device\n"
                 "  --node-list PATH  write the line's controllers as a node list file to import\n"
                 "  --check-line  controllers answer only at the line settings of their register 83\n";
}

// Splits the text at commas and accepts it only if every field is one to three digits and a valid
// device ID, so an empty field such as in "1,,2" or "1," fails; for "1,2" the fields are "1" (next
// pos 2) and "2" (comma clamps to size 3, pos becomes 4 and ends the loop).
bool parseIds(const std::string& text, std::vector<int>& ids) {
    ids.clear();
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t comma = std::min(text.find(',', pos), text.size());
        const std::string field = text.substr(pos, comma - pos);
        if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos || field.size() > 3)
            return false;
        const int id = std::stoi(field);
        if (!zelk::isDeviceId(id))
            return false;
        ids.push_back(id);
        pos = comma + 1;
    }
    return !ids.empty();
}

// Slow waves, a different phase for each controller, so trends and read-outs visibly move.
void moveMeasurements(zelk::sim::SimLine& line, double seconds) {
    using namespace zelk;
    const QList<int> ids = line.deviceIds();
    for (int i = 0; i < ids.size(); ++i) {
        // Spreads the controllers 1.3 radians apart, so controller 2 sits 2.6 radians behind
        // controller 0 on every wave.
        const double phase = 1.3 * i;
        // Gives a sine of period periodS seconds; at 15 s with period 60 and no phase it is
        // sin(pi/2) = 1, so the pressure reads 4800.
        const auto wave = [&](double periodS, double shift = 0.0) {
            return std::sin(2.0 * std::numbers::pi * seconds / periodS + phase + shift);
        };
        // Rounds to the nearest integer before narrowing to qint16; every centre plus amplitude
        // below stays well inside that range.
        const auto set = [&](int reg, double v) {
            line.setValue(ids[i], reg, static_cast<qint16>(std::lround(v)));
        };
        set(REG_PRESSURE_ABS, 4500 + 300 * wave(60));
        set(REG_EVAP_TEMP, -500 + 250 * wave(60));
        set(REG_CALC_SUPERHEAT, 600 + 150 * wave(45, 0.5));
        set(REG_VALVE_PWM, 4500 + 1500 * wave(30, 1.0));
        set(REG_EXT_TEMP, 150 + 100 * wave(90));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> ids{1, 2, 3};
    std::string linkPath;
    std::string nodeListPath;
    bool checkLine = false;
    // An option that needs a value matches only when one follows; otherwise it falls through to
    // the usage text. A later --ids replaces an earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ids" && i + 1 < argc) {
            if (!parseIds(argv[++i], ids)) {
                std::cerr << "zelk_controller_sim: --ids wants device IDs 1..247 separated by commas\n";
                return 2;
            }
        } else if (arg == "--link" && i + 1 < argc) {
            linkPath = argv[++i];
        } else if (arg == "--node-list" && i + 1 < argc) {
            nodeListPath = argv[++i];
        } else if (arg == "--check-line") {
            checkLine = true;
        } else {
            usage();
            // Only --help or -h counts as success; any unknown or incomplete argument exits with
            // 2.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // The signals are taken synchronously below; block them before the line's thread starts so that
    // it inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    zelk::sim::SimLine line;
    for (const int id : ids) {
        // A false return from addDevice ends the program with status 2 before the line starts.
        if (!line.addDevice(id)) {
            std::cerr << "zelk_controller_sim: device ID " << id << " given twice\n";
            return 2;
        }
    }
    line.setLineSettingsCheck(checkLine);
    if (!line.start()) {
        std::cerr << "zelk_controller_sim: " << line.errorString().toStdString() << '\n';
        return 1;
    }
    // Converts the Qt path to the local file-name encoding used by the POSIX calls and the printed
    // output.
    const std::string device = QFile::encodeName(line.devicePath()).toStdString();

    if (!linkPath.empty()) {
        struct stat st {};
        // lstat examines the link itself rather than its target, so a stale link is replaced while
        // a regular file or directory is refused.
        if (::lstat(linkPath.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::cerr << "zelk_controller_sim: " << linkPath << " exists and is not a symbolic link\n";
                return 1;
            }
            ::unlink(linkPath.c_str());
        }
        if (::symlink(device.c_str(), linkPath.c_str()) != 0) {
            std::cerr << "zelk_controller_sim: cannot link " << linkPath << ": " << std::strerror(errno)
                      << '\n';
            return 1;
        }
    }
    if (!nodeListPath.empty() &&
        !zelk::sim::writeDemoNodeList(line, QFile::decodeName(nodeListPath.c_str()))) {
        std::cerr << "zelk_controller_sim: cannot write " << nodeListPath << '\n';
        return 1;
    }
    // The path is printed only after the link and node list exist; endl flushes it so a caller
    // reading stdout gets it at once.
    std::cout << device << std::endl;

    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const timespec tick{0, 200'000'000};
        // Waits up to 200 ms for a stop signal; on timeout it returns -1 and the values are moved,
        // about five times a second.
        const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
        if (sig == SIGINT || sig == SIGTERM)
            break;
        // A steady clock keeps the waves continuous even if the wall clock is changed.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        moveMeasurements(line, elapsed.count());
    }

    if (!linkPath.empty()) {
        // Remove the link only while it still points at this line.
        char target[256] = {};
        // readlink adds no terminator, so n gives the length; a target of 255 bytes or more is cut
        // short, does not match, and the link is left in place.
        const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof target - 1);
        if (n > 0 && device == std::string(target, static_cast<size_t>(n)))
            ::unlink(linkPath.c_str());
    }
    // The line is stopped only after the link is dealt with, just before a clean exit with status
    // 0.
    line.stop();
    return 0;
}
