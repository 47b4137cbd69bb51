#pragma once

#include <QString>

namespace vantrelle {

// Where a window finds the user's files and the program's data. The real program takes them from
// the process; tests point them at temporary folders.
struct StartupEnvironment {
    QString data_dir;     // per-user data directory (preferences, logs)
    QString program_dir;  // the executable's folder (legacy preferences; the install-dir label)
    QString home_dir;     // replaced by a label in logs; empty when unknown
    QString locales_dir;
    QString assets_dir;
    // Maximize the window right after start; tests keep the requested size instead.
    bool maximize = true;

    // The data folders found from program_dir, beside it or in an installed tree.
    static StartupEnvironment with_program_dir(const QString& data_dir, const QString& program_dir,
                                               const QString& home_dir);
    static StartupEnvironment for_this_process();
};

}  // namespace vantrelle
