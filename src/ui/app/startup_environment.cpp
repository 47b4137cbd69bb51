/*
 * Builds a StartupEnvironment from three given folders and looks up the locales and assets folders
 * from the program folder. for_this_process supplies the process's own folders, and maximize keeps
 * its default of true.
 */
#include "ui/app/startup_environment.h"

#include "core/app/data_paths.h"
#include "core/app/user_data.h"

namespace vantrelle {

StartupEnvironment StartupEnvironment::with_program_dir(const QString& data_dir,
                                                        const QString& program_dir,
                                                        const QString& home_dir) {
    StartupEnvironment environment;
    environment.data_dir = data_dir;
    environment.program_dir = program_dir;
    environment.home_dir = home_dir;
    environment.locales_dir = find_program_data_dir(program_dir, "locales");
    environment.assets_dir = find_program_data_dir(program_dir, "assets");
    return environment;
}

StartupEnvironment StartupEnvironment::for_this_process() {
    return with_program_dir(get_user_data_dir(), get_program_dir(), get_home_dir());
}

}  // namespace vantrelle
