#pragma once

#include <QString>

#include <cstdint>

// What an interrupted program leaves behind and the next run clears away: the temporary file of a
// save cut short (".NAME.<32 hex digits>.tmp" beside the project) and the folders photos were
// unpacked into for projects that no running program has open any more.
namespace vantrelle {

// A temporary save file is left alone while it may still be written: younger than this, or open
// in any process.
inline constexpr std::int64_t SAVE_LEFTOVER_MIN_AGE_SECONDS = 60;
// A photo folder without an owner record (made before owners were recorded, or the record could
// not be written) is taken for abandoned only after this long.
inline constexpr std::int64_t UNOWNED_ASSET_FOLDER_MIN_AGE_SECONDS = 24 * 60 * 60;

// Whether file_name is the writer's temporary name for the project file named project_file_name.
bool is_save_leftover_name(const QString& file_name, const QString& project_file_name);

// Whether any process of this machine holds the file open. Where that cannot be known the answer
// is yes, so nothing in use is ever removed.
bool is_file_held_open(const QString& path);

// Removes the temporary save files of the project at project_path that are older than min_age and
// open nowhere; returns how many went. Failures are ignored: a leftover only wastes space.
int remove_stale_save_leftovers(const QString& project_path,
                                std::int64_t min_age_seconds = SAVE_LEFTOVER_MIN_AGE_SECONDS);

// Records this process as the owner of a temporary folder (a file beside it), so a later start
// can tell a folder in use from an abandoned one.
void record_asset_folder_owner(const QString& folder);
// Removes a temporary folder with its owner record.
void remove_asset_folder(const QString& folder);

// Removes the folders directly in temp_root whose name starts with one of the program's asset
// prefixes and whose owner process has ended (a folder without a record once it is older than
// UNOWNED_ASSET_FOLDER_MIN_AGE_SECONDS); returns how many went.
int remove_abandoned_asset_folders(const QString& temp_root);

}  // namespace vantrelle
