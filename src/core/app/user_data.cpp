/*
 * Resolves per-user locations. get_user_data_dir applies the platform rule to a
 * UserDataEnvironment, and its parameterless form feeds it the current platform and the variables
 * read by get_current_environment. join_path builds each path with a forward slash, and
 * ensure_user_data_dir creates the directory before files are written into it.
 */
#include "core/app/user_data.h"

#include "core/model/json_read.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vantrelle {

QString join_path(const QString& folder, std::string_view name) {
    QString base = folder;
    // Paths taken from the environment may be written either way on Windows.
    while (base.endsWith(u'/') || base.endsWith(u'\\')) {
        base.chop(1);
    }
    // "C:\Data\" joined with "x.log" gives "C:\Data/x.log"; an empty folder gives "/x.log".
    return base + u'/' + to_qstring(name);
}

QString get_user_data_dir(UserDataPlatform platform, const UserDataEnvironment& env) {
    if (platform == UserDataPlatform::Windows) {
        // An empty APPDATA falls through to LOCALAPPDATA; with both empty the fallback under the
        // home is used.
        const QString base = !env.appdata.isEmpty() ? env.appdata : env.local_appdata;
        if (!base.isEmpty()) {
            return join_path(join_path(base, USER_DATA_DIR_COMPANY), USER_DATA_DIR_PRODUCT);
        }
    } else if (platform == UserDataPlatform::Posix) {
        if (!env.xdg_config_home.isEmpty()) {
            return join_path(env.xdg_config_home, USER_DATA_DIR_POSIX);
        }
        // Without XDG_CONFIG_HOME the base is the home's .config folder.
        return join_path(join_path(env.home, ".config"), USER_DATA_DIR_POSIX);
    }
    return join_path(env.home, USER_DATA_DIR_FALLBACK);
}

UserDataPlatform get_current_platform() {
#if defined(Q_OS_WIN)
    return UserDataPlatform::Windows;
#elif defined(Q_OS_UNIX)
    return UserDataPlatform::Posix;
#else
    return UserDataPlatform::Other;
#endif
}

UserDataEnvironment get_current_environment() {
    UserDataEnvironment env;
#ifdef Q_OS_WIN
    env.appdata = qEnvironmentVariable("APPDATA");
    env.local_appdata = qEnvironmentVariable("LOCALAPPDATA");
#else
    env.xdg_config_home = qEnvironmentVariable("XDG_CONFIG_HOME");
#endif
    // The data directory needs some base even when the home is unknown; Qt's fallback is the root.
    env.home = QDir::homePath();
    return env;
}

QString get_user_data_dir() {
    return get_user_data_dir(get_current_platform(), get_current_environment());
}

QString get_home_dir() {
    const QString home = QDir::homePath();
    // Qt reports the root when no home is known, so the root is treated as unknown.
    if (home.isEmpty() || QDir(home) == QDir::root()) {
        return {};
    }
    return QDir::toNativeSeparators(home);
}

QString get_program_dir() {
    // applicationDirPath needs an application object; before one exists the current directory is
    // used.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    return QDir::currentPath();
}

bool ensure_user_data_dir(const QString& data_dir) {
    if (data_dir.isEmpty()) {
        return false;
    }
    // The result of mkpath is not used; the isDir check decides, which also accepts a directory
    // that already existed.
    QDir().mkpath(data_dir);
    return QFileInfo(data_dir).isDir();
}

}  // namespace vantrelle
