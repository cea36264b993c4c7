// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace records {

namespace {

QString homeFolder() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);
    // Without HOME (a service, env -i) the account database still knows the player's folder.
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? size_t(hint) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QString();
}

} // namespace

QString settingsPath() {
    // A relative XDG_CONFIG_HOME is invalid by the base directory rules and is ignored.
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!QDir::isAbsolutePath(config))
        config = homeFolder() + QStringLiteral("/.config");
    return config + QStringLiteral("/zapomnik/") + SettingsFileName;
}

} // namespace records
