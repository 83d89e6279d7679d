#include "support/TestEnv.h"

#include "link/CommunicationModule.h"
#include "platform/AppExit.h"
#include "platform/AppPaths.h"
#include "platform/Timing.h"

#include <QDir>

namespace zelk::test {

TestEnv::TestEnv(double timingScale) : m_previousScale(Timing::scale()) {
    AppPaths::setDir(m_dir.path());
    Timing::setScale(timingScale);
    mod().reset();
    AppExit::reset();
    AppExit::setHandler([] {});
}

TestEnv::~TestEnv() {
    AppExit::setHandler({});
    AppExit::reset();
    mod().reset();
    Timing::setScale(m_previousScale);
    AppPaths::setDir(QString());
}

QString TestEnv::file(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

} // namespace zelk::test
