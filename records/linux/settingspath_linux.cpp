// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"

#include "records/nativepath.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace records {

namespace {

QString homeFolder() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return pathFromNative(home);
    // Without HOME (a service, env -i) the account database still knows the player's folder.
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? size_t(hint) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return pathFromNative(found->pw_dir);
    return QString();
}

} // namespace

QString settingsPath() {
    // A relative XDG_CONFIG_HOME is invalid by the base directory rules and is ignored.
    // Paths are bytes: a folder name that is not UTF-8 is kept as the system gives it.
    QString config = pathFromNative(qgetenv("XDG_CONFIG_HOME"));
    if (!QDir::isAbsolutePath(config))
        config = homeFolder() + QStringLiteral("/.config");
    return config + QStringLiteral("/zapomnik/") + SettingsFileName;
}

QString stateFolder() {
    QString state = pathFromNative(qgetenv("XDG_STATE_HOME"));
    if (!QDir::isAbsolutePath(state)) {
        const QString home = homeFolder();
        if (home.isEmpty())
            return QString();
        state = home + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/zapomnik");
}

} // namespace records
