/*
 * Each AccessCode passes its key and built-in default hash to Settings, which does the checking.
 * The functions in AccessCodes build the four codes from fixed key and hash pairs, and all lists
 * them in a fixed order.
 */
#include "link/AccessCodes.h"

#include "platform/Settings.h"

namespace zelk {

// The trim matches the command line, which stores the trimmed code, so " 1234 " is accepted like
// "1234".
bool AccessCode::accepts(const QString& typed) const {
    return Settings::checkAccessCode(key, typed.trimmed(), defaultHash);
}

bool AccessCode::usable() const {
    return Settings::accessCodeUsable(key, defaultHash);
}

// An unreadable settings file is named first, since while it cannot be read the entry itself is
// unknown.
QString AccessCode::notUsableText() const {
    if (const QString notRead = Settings::whyNotRead(); !notRead.isEmpty())
        return QStringLiteral(
                   "ZELK_GUI.ini could not be read (%1); no access code is accepted until it can be "
                   "read.")
            .arg(notRead);
    return QStringLiteral("The access code %1 in ZELK_GUI.ini is not valid; set it with %2")
        .arg(key, setAccessCodeCommandLine(key));
}

// Spells out the same option as AccessCodeCommand::kOption, followed by the key.
QString setAccessCodeCommandLine(const QString& key) {
    return QStringLiteral("zelk_gui --set-access-code ") + key;
}

namespace AccessCodes {

AccessCode comPortSettings() {
    return {
        QStringLiteral("ComPortSettings"),
        QStringLiteral("5a3e1c07b9d24f68$78ca9efbdeb0cd3df294651d5dcc05cf8fd29bf3b48738f0663ee90666522024")};
}

AccessCode advanced() {
    return {
        QStringLiteral("Advanced"),
        QStringLiteral("c41d8e2a7f93b065$80a9ca194daa16885c325677adab0b995bafc08aeb0582de186e82a317f80913")};
}

AccessCode factoryDiagnostics() {
    return {
        QStringLiteral("FactoryDiagnostics"),
        QStringLiteral("9e07b5f3a2c6d184$ae139ad695766343d47a66bbf85575d22bfaca222c3425e7a43419354e554a6e")};
}

AccessCode bootloader() {
    return {
        QStringLiteral("Bootloader"),
        QStringLiteral("47d19259190d1f8d$4ef54d80383f03ac6638d14c0a6a0841ae82d8f0a2f61d522a533ed78f297c33")};
}

// This order is also the order of the names in the command's usage and error messages.
QList<AccessCode> all() {
    return {comPortSettings(), advanced(), factoryDiagnostics(), bootloader()};
}

} // namespace AccessCodes

} // namespace zelk
