/*
 * Reads projects either as plain JSON text or as a zip container, and always writes them as a
 * container with the photos packed inside. A read picks its path by whether the file has a zip end
 * record; container reads check the entries and manifest, then go through the signed envelope
 * (current version) or per-entry hashes (older versions), unpack photos into a temporary folder
 * and point each image_path member at the unpacked file. A write gathers each photo once, encodes
 * the archive, writes it to a hidden temporary file beside the target and renames it over the
 * target. The rename happens only if the file on disk still matches the stamp this object last
 * read or wrote. read_cache_, photo_cache_, the known-file stamps and last_read_ are shared
 * between these paths; a read followed by set_current_project_path is what makes the version read
 * the one the next save expects.
 */
#include "core/container/project_file.h"

#include "core/container/file_io.h"
#include "core/container/json_text.h"
#include "core/container/project_codec.h"
#include "core/container/leftovers.h"
#include "core/container/project_container_constants.h"
#include "core/container/project_envelope.h"
#include "core/container/project_file_stamp.h"
#include "core/container/project_read_error.h"
#include "core/container/zip_archive.h"
#include "core/model/json_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace vantrelle {

using Json = nlohmann::json;

namespace {

// QFile::encodeName gives the same local-encoded bytes Qt would use to open the file, so
// std::filesystem sees the same file.
std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Calls visit on every string member named image_path, at any depth.
void for_each_image_path(Json& value, const std::function<void(std::string&)>& visit) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            // An image_path member that is not a string is not visited, but it is still searched
            // if it is an object or array.
            if (key == "image_path" && member.is_string()) {
                visit(member.get_ref<std::string&>());
            } else if (member.is_structured()) {
                for_each_image_path(member, visit);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            if (item.is_structured()) {
                for_each_image_path(item, visit);
            }
        }
    }
}

}  // namespace

// canonicalFilePath resolves links and is empty for a file that does not exist yet, so the cleaned
// absolute path stands in. Two spellings of one existing file then compare equal; on Windows, case
// differences compare equal too.
QString comparable_project_path(const QString& path) {
    const QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) {
        resolved = QDir::cleanPath(info.absoluteFilePath());
    }
#ifdef Q_OS_WIN
    resolved = resolved.toCaseFolded();
#endif
    return resolved;
}

// The key is the comparable path, the modification time and the size; any error from either query
// gives no key instead of a partial one.
std::optional<ProjectFileKey> get_project_read_cache_key(const QString& path) {
    std::error_code error;
    const auto target = fs_path(path);
    const auto mtime = std::filesystem::last_write_time(target, error);
    if (error) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(target, error);
    if (error) {
        return std::nullopt;
    }
    // Nanoseconds counted from the file clock's own epoch; the value is only compared, never shown
    // as a date.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(mtime.time_since_epoch()).count();
    return ProjectFileKey{comparable_project_path(path), static_cast<std::int64_t>(ns),
                          static_cast<std::int64_t>(size)};
}

// Works on a copy. Example: project /p/a.json with image_path "img/x.png" becomes "/p/img/x.png"
// only if that file exists; empty, absolute and unresolvable paths stay as they were.
Json resolve_legacy_project_image_paths(const Json& state, const QString& project_path) {
    Json resolved = state;
    const QString folder = QFileInfo(project_path).absolutePath();
    for_each_image_path(resolved, [&](std::string& value) {
        if (value.empty()) {
            return;
        }
        const QString photo = QString::fromStdString(value);
        if (!QDir::isRelativePath(photo)) {
            return;
        }
        const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + photo);
        // A relative path that does not lead to a file is left untouched rather than replaced by a
        // path that also fails.
        if (QFileInfo::exists(joined)) {
            value = joined.toStdString();
        }
    });
    return resolved;
}

ProjectFile::ProjectFile(bool editor_enabled) : editor_enabled_(editor_enabled) {}

void ProjectFile::set_current_project_path(const QString& path) {
    current_project_path_ = path;
    // Opening a project reads its file and then makes it the current one: the version read is
    // what its next write must find on disk.
    if (last_read_ && !path.isEmpty() && last_read_->first == comparable_project_path(path)) {
        set_known_file(last_read_->first, last_read_->second);
    }
    // Consumed once, so an older read cannot be applied to a later, unrelated call.
    last_read_.reset();
    // Opening a project in the Editor clears what an interrupted save of it left behind; the
    // Reader leaves the folder as it is.
    if (editor_enabled_ && !path.isEmpty()) {
        remove_stale_save_leftovers(path);
    }
}

ProjectFile::~ProjectFile() {
    // Deletes every temporary photo folder this object kept, so paths handed out in read states
    // stop working after this.
    remove_project_asset_dirs();
}

std::optional<Json> ProjectFile::read_project_state(const QString& path) {
    // Both are cleared first, so the error and the pending read always describe this call.
    last_project_read_error_.clear();
    last_read_.reset();
    try {
        // The zip end record alone decides the format; the file's extension plays no part.
        if (has_zip_end_record(path)) {
            return read_packaged_project_state(path);
        }
        return read_plain_project_state(path);
    } catch (const ProjectReadError& error) {
        last_project_read_error_ = error.what();
    } catch (const Json::exception& error) {
        last_project_read_error_ = error.what();
    } catch (const std::exception& error) {
        // Anything else that went wrong with this file (memory for a huge entry, a digest that
        // could not be computed) is a failed read too, never a crash of the window.
        last_project_read_error_ = error.what();
    }
    // Covers exceptions whose message is empty, so a failed read never leaves an empty error.
    if (last_project_read_error_.empty()) {
        last_project_read_error_ = "Project read error";
    }
    return std::nullopt;
}

Json ProjectFile::read_plain_project_state(const QString& path) {
    // Taken before the bytes: a file replaced while it is read is then found changed later.
    const std::optional<ProjectFileKey> key = get_project_read_cache_key(path);
    // Plain projects have no stated limit; the container's total limit keeps a stray huge file
    // from being pulled into memory.
    const std::string text = read_file_bytes(path, PROJECT_ARCHIVE_MAX_TOTAL_SIZE);
    auto parsed = parse_json_text(text);
    if (!parsed.value) {
        throw ProjectReadError(parsed.error);
    }
    if (!parsed.value->is_object()) {
        throw ProjectReadError("Invalid project data.");
    }
    Json state = resolve_legacy_project_image_paths(*parsed.value, path);
    // Without a key, nothing is noted, and opening this file will not arm the changed-underneath
    // check; the empty hash marks a plain file, which states none.
    if (key) {
        note_read(*key, {});
    }
    return state;
}

namespace {

using AssetBytes = std::map<std::string, std::string>;

// The fallback is used only when the member is absent; a present but empty member yields whatever
// read_text gives for it.
std::string text_member(const Json& object, const char* name, std::string_view fallback) {
    const auto found = object.find(name);
    return found == object.end() ? std::string(fallback) : read_text(*found);
}

// False for absent or non-string members, so a number or null never matches the expected text.
bool string_member_equals(const Json& object, const char* name, std::string_view expected) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() &&
           found->get_ref<const std::string&>() == expected;
}

// Only A to Z change; bytes of 128 and above pass through, so UTF-8 text is never altered. Used to
// compare hex digests regardless of case: "ABC1" becomes "abc1".
std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

Json parse_or_throw(std::string_view text) {
    auto parsed = parse_json_text(text);
    if (!parsed.value) {
        throw ProjectReadError(parsed.error);
    }
    return std::move(*parsed.value);
}

// Three passes in a fixed order: duplicate names first, then the total size, then each entry's
// size and name. The order fixes which reason is reported when several apply.
void check_archive_entries(const ZipReader& zip) {
    std::set<std::string_view> names;
    std::uint64_t total = 0;
    for (const auto& entry : zip.entries()) {
        // The set holds views into zip's entry names, which outlive this function.
        if (!names.insert(entry.name).second) {
            throw ProjectReadError("Duplicate project archive entry.");
        }
    }
    for (const auto& entry : zip.entries()) {
        // Saturates instead of wrapping: with total at UINT64_MAX - 5 and an entry of size 10,
        // only 5 is added, so the sum stays at the maximum and still fails the limit.
        total += std::min<std::uint64_t>(entry.size, UINT64_MAX - total);
    }
    if (total > static_cast<std::uint64_t>(PROJECT_ARCHIVE_MAX_TOTAL_SIZE)) {
        throw ProjectReadError("Project archive is too large.");
    }
    for (const auto& entry : zip.entries()) {
        if (entry.size > static_cast<std::uint64_t>(PROJECT_ARCHIVE_MAX_ENTRY_SIZE) ||
            !is_safe_project_archive_entry(entry.name)) {
            throw ProjectReadError("Invalid project archive entry.");
        }
    }
}

// As a set, this would hide duplicates, which check_archive_entries has already rejected.
std::set<std::string> entry_names(const ZipReader& zip) {
    std::set<std::string> names;
    for (const auto& entry : zip.entries()) {
        names.insert(entry.name);
    }
    return names;
}

// Version 3: checks, decode, envelope. Returns the packaged state and hands the assets to sink.
Json read_packaged_project_payload(const ZipReader& zip, const Json& manifest,
                                   EnvelopeAssetSink& assets) {
    // The manifest may name the payload entry; without that member the standard name is used.
    const std::string payload_entry = text_member(manifest, "payload_entry", PROJECT_PAYLOAD_ENTRY);
    if (!is_safe_project_archive_entry(payload_entry)) {
        throw ProjectReadError("Invalid project payload entry.");
    }
    if (entry_names(zip) !=
        std::set<std::string>{std::string(PROJECT_MANIFEST_ENTRY), payload_entry}) {
        throw ProjectReadError("Unexpected project archive content.");
    }
    if (!string_member_equals(manifest, "payload_encoding", PROJECT_PAYLOAD_ENCODING)) {
        throw ProjectReadError("Unsupported project payload encoding.");
    }
    if (!string_member_equals(manifest, "signature_algorithm", PROJECT_SIGNATURE_ALGORITHM)) {
        throw ProjectReadError("Unsupported project signature.");
    }
    // The payload is read with the per-entry limit before any check uses it.
    const std::string payload = zip.read(payload_entry, PROJECT_ARCHIVE_MAX_ENTRY_SIZE);
    // An absent payload_hash yields an empty string, which is rejected instead of compared.
    const std::string stated_hash = lower_ascii(text_member(manifest, "payload_hash", ""));
    if (stated_hash.empty() || !constant_time_equal(stated_hash, sha256_hex(payload))) {
        throw ProjectReadError("Project payload integrity check failed.");
    }
    // Checked after the hash, so a payload that does not match its manifest reports the integrity
    // reason, not the signature one.
    if (!verify_project_manifest_signature(manifest)) {
        throw ProjectReadError("Project signature check failed.");
    }
    // Decoded bytes go to the envelope reader; the photos reach the sink, and only the project
    // JSON comes back.
    return read_project_envelope(decode_project_payload_bytes(payload).view(), assets);
}

// Versions below 3: every entry but the manifest is hashed in the manifest.
Json read_hashed_project_data(const ZipReader& zip, const Json& manifest, AssetBytes& assets) {
    const auto hashes = manifest.find("hashes");
    if (hashes == manifest.end() || !hashes->is_object()) {
        throw ProjectReadError("Missing project integrity data.");
    }
    // The archive must hold exactly the manifest plus every hashed name, so an unhashed entry and
    // a hash naming an absent entry both fail.
    std::set<std::string> expected{std::string(PROJECT_MANIFEST_ENTRY)};
    for (const auto& [name, hash] : hashes->items()) {
        expected.insert(name);
    }
    if (entry_names(zip) != expected) {
        throw ProjectReadError("Unexpected project archive content.");
    }
    std::map<std::string, std::string> contents;
    for (const auto& [name, hash] : hashes->items()) {
        if (!is_safe_project_archive_entry(name)) {
            throw ProjectReadError("Invalid integrity entry.");
        }
        std::string bytes = zip.read(name, PROJECT_ARCHIVE_MAX_ENTRY_SIZE);
        if (!constant_time_equal(sha256_hex(bytes), lower_ascii(read_text(hash)))) {
            throw ProjectReadError("Project integrity check failed.");
        }
        contents.emplace(name, std::move(bytes));
    }
    // The data entry must be among the hashed entries; an unhashed entry, the manifest included,
    // never serves as project data.
    const std::string data_entry = text_member(manifest, "data_entry", PROJECT_DATA_ENTRY);
    const auto data = contents.find(data_entry);
    if (data == contents.end()) {
        throw ProjectReadError("Missing project data.");
    }
    Json state = parse_or_throw(data->second);
    if (!state.is_object()) {
        throw ProjectReadError("Invalid project data.");
    }
    // Only entries under the asset prefix become assets; their bytes are moved out once the data
    // is parsed.
    for (auto& [name, bytes] : contents) {
        if (name.starts_with(PROJECT_ASSET_DIR_PREFIX)) {
            assets.emplace(name, std::move(bytes));
        }
    }
    return state;
}

// The entry name's components below dir; nothing that could climb out ("", "." and ".." never
// become path components).
std::optional<QString> asset_file_path(const QString& dir, const std::string& name) {
    // Either slash separates. Example: "photos//a\\./b.png" gives dir/photos/a/b.png, "../x" gives
    // nothing, and "/./" has no components and gives nothing.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    for (const QString& part : QString::fromStdString(name).split(separators)) {
        if (part.isEmpty() || part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        parts << part;
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return dir + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

// True when something already stands where target would go, at target itself or at one of its
// folders below dir. Two asset names can differ and still reach one file (separators doubled,
// "." components, backslashes, and whatever the file system folds: case, trailing dots), so the
// file system itself is asked instead of comparing names.
bool asset_target_taken(const QString& dir, const QString& target) {
    if (QFileInfo::exists(target)) {
        return true;
    }
    // Walks up from the target's folder while it is still longer than dir. For dir /t and target
    // /t/a/b/c.png it checks /t/a/b and then /t/a; a file standing where a folder must go counts
    // as taken.
    for (QString folder = QFileInfo(target).absolutePath(); folder.size() > dir.size();
         folder = QFileInfo(folder).absolutePath()) {
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir()) {
            return true;
        }
    }
    return false;
}

// Creates the file; never opens one that exists.
bool write_new_file(const QString& path, std::string_view bytes) {
    QFile file(path);
    // NewOnly refuses an existing file, so a name that reaches an existing file fails here even if
    // the check above missed it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // A short write or a failed flush counts as failure; the caller then reports the photo as not
    // unpacked.
    return written == static_cast<qint64>(bytes.size()) && file.flush();
}

// Photos unpacked into a temporary folder of their own, made with the first one. The folder goes
// with this object unless kept.
class AssetFolder : public EnvelopeAssetSink {
public:
    void add(const std::string& name, std::string_view bytes) override {
        // The folder is made lazily, so a project without photos creates none and keep returns an
        // empty path.
        if (!temp_) {
            temp_ = std::make_unique<QTemporaryDir>(
                QDir::tempPath() + QLatin1Char('/') +
                QString::fromUtf8(PROJECT_ASSET_TEMP_DIR_PREFIX) + QStringLiteral("XXXXXX"));
            // The reason is taken before the reset, because it belongs to the object being
            // destroyed.
            if (!temp_->isValid()) {
                const std::string reason = temp_->errorString().toStdString();
                temp_.reset();
                throw ProjectReadError(
                    "Cannot create a folder for the project's photos: " + reason + ".");
            }
            // Canonical, so the prefix test on the canonical target below compares like with like,
            // even when the temporary location is reached through a link.
            dir_ = QFileInfo(temp_->path()).canonicalFilePath();
        }
        const auto target = asset_file_path(dir_, name);
        // Each name must land on a file of its own: one photo's bytes must never be shown
        // under another's name.
        if (!target || asset_target_taken(dir_, *target)) {
            throw ProjectReadError("Invalid project asset.");
        }
        const QString parent = QFileInfo(*target).absolutePath();
        // The last test requires the written file to resolve inside the folder; a folder on the
        // way that turned out to be a link elsewhere fails the photo.
        if (!QDir().mkpath(parent) || !write_new_file(*target, bytes) ||
            !QFileInfo(*target).canonicalFilePath().startsWith(dir_ + QLatin1Char('/'))) {
            throw ProjectReadError("Cannot unpack the project's photo '" + name + "'.");
        }
        // Maps each entry name to its file; point_to_unpacked_assets uses this map to replace
        // references.
        unpacked_.emplace(name, *target);
    }

    // Dropping the QTemporaryDir removes the folder and everything added to it, since auto-removal
    // is still on; the next add starts a fresh folder.
    void discard() override {
        temp_.reset();
        dir_.clear();
        unpacked_.clear();
    }

    // The folder stays after this object; its path, empty when nothing was unpacked.
    QString keep() {
        // Auto-removal is turned off only here, so a read that throws before keep leaves no folder
        // behind.
        if (temp_) {
            temp_->setAutoRemove(false);
            record_asset_folder_owner(dir_);
        }
        return dir_;
    }
    const std::map<std::string, QString>& unpacked() const { return unpacked_; }

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString dir_;
    std::map<std::string, QString> unpacked_;
};

}  // namespace

Json ProjectFile::read_packaged_project_state(const QString& path) {
    // Unlike plain files, a container whose size and time cannot be read fails: the cache and the
    // stamp both need the key.
    const auto key = get_project_read_cache_key(path);
    if (!key) {
        throw ProjectReadError("Cannot examine \"" + path.toStdString() + "\".");
    }
    // A hit skips the archive entirely and returns the state whose paths point into folders kept
    // from the first read; it still notes the read for set_current_project_path.
    if (const auto cached = read_cache_.find(*key); cached != read_cache_.end()) {
        note_read(*key, cached->second.stated_hash);
        return cached->second.state;
    }

    const ZipReader zip(path);
    check_archive_entries(zip);
    const std::string manifest_bytes =
        zip.read(PROJECT_MANIFEST_ENTRY, PROJECT_ARCHIVE_MAX_ENTRY_SIZE);
    const Json manifest = parse_or_throw(manifest_bytes);
    if (!manifest.is_object()) {
        throw ProjectReadError("Invalid project manifest.");
    }
    const auto version_member = manifest.find("version");
    // A missing version counts as 0; a present one that read_int cannot read fails the check
    // below.
    const auto version = version_member == manifest.end() ? std::optional<std::int64_t>(0)
                                                          : read_int(*version_member);
    // Only versions up to the current one are accepted; a larger version is reported as
    // unsupported.
    if (!string_member_equals(manifest, "type", PROJECT_CONTAINER_TYPE) || !version ||
        *version > PROJECT_CONTAINER_VERSION) {
        throw ProjectReadError("Unsupported project format.");
    }
    Json state;
    // Since larger versions were rejected, only the current version goes through the envelope;
    // every lower one, negative included, uses per-entry hashes.
    if (*version >= PROJECT_CONTAINER_VERSION) {
        // If anything throws before keep, this object's destructor removes the partially filled
        // folder.
        AssetFolder assets;
        Json packaged = read_packaged_project_payload(zip, manifest, assets);
        state = point_to_unpacked_assets(std::move(packaged), assets.keep(), assets.unpacked());
    } else {
        AssetBytes assets;
        Json packaged = read_hashed_project_data(zip, manifest, assets);
        state = materialize_packaged_project_assets(std::move(packaged), assets);
    }

    // Only a successful read touches the cache: older reads of the same file go now.
    std::erase_if(read_cache_, [&](const auto& entry) { return entry.first.path == key->path; });
    std::string stated_hash = stated_project_hash(manifest, manifest_bytes);
    read_cache_.emplace(*key, CachedRead{state, stated_hash});
    note_read(*key, std::move(stated_hash));
    return state;
}

Json ProjectFile::materialize_packaged_project_assets(
    Json state, const std::map<std::string, std::string>& assets) {
    // Assets are added in the map's name order; the first failure throws, and the folder goes with
    // this object.
    AssetFolder folder;
    for (const auto& [name, bytes] : assets) {
        folder.add(name, bytes);
    }
    return point_to_unpacked_assets(std::move(state), folder.keep(), folder.unpacked());
}

Json ProjectFile::point_to_unpacked_assets(Json state, const QString& dir,
                                           const std::map<std::string, QString>& unpacked) {
    // Recorded so the destructor or remove_project_asset_dirs can delete it; an empty path means
    // no folder was made.
    if (!dir.isEmpty()) {
        asset_dirs_.push_back(dir);
    }
    for_each_image_path(state, [&](std::string& value) {
        if (!value.starts_with(PROJECT_ASSET_PREFIX)) {
            return;
        }
        const auto found = unpacked.find(value.substr(PROJECT_ASSET_PREFIX.size()));
        // A reference whose asset was not unpacked becomes an empty path; paths without the prefix
        // stay as they are.
        value = found == unpacked.end() ? std::string() : found->second.toStdString();
    });
    return state;
}

namespace {

// The entry is named by the photo's content hash, so the same bytes with the same extension always
// share one entry.
std::string photo_entry_name(const QString& path, const std::string& sha256) {
    static constexpr std::array<std::string_view, 6> KNOWN = {".png", ".jpg", ".jpeg",
                                                              ".gif", ".bmp", ".webp"};
    // The extension as a path splitter sees it: leading dots of the name do not start one.
    const QString name = QFileInfo(path).fileName();
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    qsizetype first_non_dot = 0;
    while (first_non_dot < name.size() && name[first_non_dot] == QLatin1Char('.')) {
        ++first_non_dot;
    }
    std::string extension;
    // Examples: "Shot.JPG" gives ".jpg"; ".hidden" has its only dot at index 0 with first_non_dot
    // 1, so it has no extension; a name without a dot gives -1 and none.
    if (dot > first_non_dot) {
        extension = name.mid(dot).toLower().toStdString();
    }
    // Unknown or missing extensions, such as ".tiff" or "archive.tar.gz" (".gz"), become ".bin".
    if (std::find(KNOWN.begin(), KNOWN.end(), extension) == KNOWN.end()) {
        extension = ".bin";
    }
    return std::string(PROJECT_PHOTO_ASSET_DIR) + sha256 + extension;
}

// The member that tells readers the photos travel inside the file.
Json format_member() {
    return {{"container_version", PROJECT_CONTAINER_VERSION}, {"portable_assets", true}};
}

}  // namespace

std::optional<std::string> ProjectFile::photo_entry(const std::string& path,
                                                    std::map<QString, std::string>& entry_by_key,
                                                    std::map<std::string, PhotoPtr>& assets) {
    const QString photo = QString::fromStdString(path);
    // Keyed by comparable path, so two spellings of one file are read and hashed once.
    const QString key = comparable_project_path(photo);
    auto known = entry_by_key.find(key);
    if (known == entry_by_key.end()) {
        PhotoPtr bytes = photo_bytes(photo);
        if (!bytes) {
            return std::nullopt;
        }
        std::string entry = photo_entry_name(photo, bytes->sha256);
        // try_emplace keeps the first photo for an entry name; two files with equal bytes and
        // extension share the entry.
        assets.try_emplace(entry, std::move(bytes));
        known = entry_by_key.emplace(key, std::move(entry)).first;
    }
    return known->second;
}

ProjectFile::PackagedProjectState ProjectFile::build_packaged_project_state(const Json& state) {
    if (!state.is_object()) {
        throw std::invalid_argument("the project state is not an object");
    }
    // Works on a copy of state; image paths are rewritten in it, and the caller's value stays
    // unchanged.
    PackagedProjectState result{state, {}};
    std::map<QString, std::string> entry_by_key;
    for_each_image_path(result.project, [&](std::string& value) {
        if (value.empty()) {
            return;
        }
        // No such file (or unreadable): the path stays as it is.
        if (const auto entry = photo_entry(value, entry_by_key, result.assets)) {
            value = std::string(PROJECT_ASSET_PREFIX) + *entry;
        }
    });
    // Any member already under this name is replaced.
    result.project[std::string(PROJECT_FORMAT_MEMBER)] = format_member();
    return result;
}

ProjectFile::PackagedProjectText ProjectFile::build_packaged_project_text(
    const ProjectTextMaker& make_text) {
    PackagedProjectText result;
    std::map<QString, std::string> entry_by_key;
    // A photo is named by every dev that shows it and again by the owned workspace: its path is
    // resolved once.
    std::map<std::string, std::string> mapped;
    ProjectTextRequest request;
    // A photo that cannot be read maps to its own path and is remembered that way, so it is not
    // tried again within this build.
    request.map_image_path = [&](const std::string& value) {
        if (value.empty()) {
            return value;
        }
        auto known = mapped.find(value);
        if (known == mapped.end()) {
            const auto entry = photo_entry(value, entry_by_key, result.assets);
            // The value stays as given when no entry could be made, as in
            // build_packaged_project_state.
            known =
                mapped.emplace(value, entry ? std::string(PROJECT_ASSET_PREFIX) + *entry : value)
                    .first;
        }
        return known->second;
    };
    request.extra_member = std::string(PROJECT_FORMAT_MEMBER);
    request.extra_value = format_member();
    result.project = make_text(request);
    return result;
}

ProjectFile::PhotoPtr ProjectFile::photo_bytes(const QString& photo) {
    // Anything but a regular file, including a folder or a missing path, gives no bytes.
    if (!QFileInfo(photo).isFile()) {
        return nullptr;
    }
    // The key includes size and time, so an edited photo misses the cache and is read again.
    const auto key = get_project_read_cache_key(photo);
    if (!key) {
        return nullptr;
    }
    if (const auto cached = photo_cache_.find(*key); cached != photo_cache_.end()) {
        return cached->second;
    }
    QFile file(photo);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return nullptr;
    }
    // Older versions of this path are dropped, so the cache keeps one entry per photo file.
    std::erase_if(photo_cache_, [&](const auto& entry) { return entry.first.path == key->path; });
    // Shared, so the cache and the assets of a write hold the same bytes without a second copy.
    auto loaded = std::make_shared<Photo>();
    loaded->bytes.assign(read.constData(), static_cast<std::size_t>(read.size()));
    loaded->sha256 = sha256_hex(loaded->bytes);
    photo_cache_.emplace(*key, loaded);
    return loaded;
}

namespace {

// Creates path (which must not exist), writes the pieces one after the other and forces them to
// the disk.
bool write_new_file_durably(const QString& path, const std::vector<std::string_view>& pieces) {
    // O_EXCL makes the call fail if the path exists, so an existing file is never written into.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (const std::string_view bytes : pieces) {
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            // An interrupted write is retried without counting as progress.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // A zero-byte write is treated as failure, so the loop cannot spin forever.
            if (written <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(written);
        }
    }
    // fsync runs only after all pieces were written; the file descriptor is closed in every case.
    ok = ok && ::fsync(fd) == 0;
    // close is evaluated first, so it runs even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void sync_folder(const QString& folder) {
    // Makes a rename in this folder reach the disk; failure to open or sync is ignored, since the
    // file itself is already written.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool write_file_atomically(const QString& target_path, std::string_view bytes, std::string& error) {
    error.clear();
    const QFileInfo target(target_path);
    const QString folder = target.absolutePath();
    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // replaces the target in one step; the UUID keeps concurrent writers apart.
    const QString temp = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    // errno still holds the failing call's reason here; on failure the target is left untouched.
    if (!write_new_file_durably(temp, {bytes})) {
        error = "Cannot write in the folder '" + QDir::toNativeSeparators(folder).toStdString() +
                "': " + std::strerror(errno) + ".";
        QFile::remove(temp);
        return false;
    }
    if (::rename(QFile::encodeName(temp).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = "Cannot replace '" +
                QDir::toNativeSeparators(target.absoluteFilePath()).toStdString() +
                "': " + std::strerror(errno) + ".";
        QFile::remove(temp);
        return false;
    }
    // Runs only after a successful rename.
    sync_folder(folder);
    return true;
}

bool ProjectFile::write_state_to_current_project(const Json& state) {
    last_project_write_error_.clear();
    if (!editor_enabled_) {
        last_project_write_error_ = "This edition does not write projects.";
        return false;
    }
    if (current_project_path_.isEmpty()) {
        last_project_write_error_ = "No project file is open.";
        return false;
    }
    // Reset on each attempt, so the flag only ever describes the latest write.
    last_write_changed_underneath_ = false;
    WriteOutcome outcome = write_state_to(current_project_path_, state);
    if (!outcome.written) {
        last_write_changed_underneath_ = outcome.changed_underneath;
        last_project_write_error_ = std::move(outcome.error);
        return false;
    }
    // The next read of this path parses the new file rather than returning the state read before.
    invalidate_project_read_cache(current_project_path_);
    return true;
}

ProjectFile::WriteOutcome ProjectFile::write_state_to(const QString& path, const Json& state) {
    // The state is turned into text with canonical_json only inside the locked write, so its
    // photos are read under write_mutex_.
    return write_packaged_to(path, [&] {
        PackagedProjectState packaged = build_packaged_project_state(state);
        return PackagedProjectText{canonical_json(packaged.project), std::move(packaged.assets)};
    });
}

ProjectFile::WriteOutcome ProjectFile::write_project_text_to(const QString& path,
                                                             const ProjectTextMaker& make_text) {
    return write_packaged_to(path, [&] { return build_packaged_project_text(make_text); });
}

ProjectFile::WriteOutcome ProjectFile::write_packaged_to(
    const QString& path, const std::function<PackagedProjectText()>& package) {
    if (!editor_enabled_) {
        return {false, "This edition does not write projects."};
    }
    if (path.isEmpty()) {
        return {false, "No project file is open."};
    }
    // started is announced before the lock is taken; AnnounceEnd announces finished on every later
    // return or exception.
    if (write_hook_) {
        write_hook_(WriteStage::started, path);
    }
    struct AnnounceEnd {
        const WriteHook& hook;
        const QString& path;
        ~AnnounceEnd() {
            if (hook) {
                hook(WriteStage::finished, path);
            }
        }
    } announce_end{write_hook_, path};
    // Serialises writes and guards photo_cache_ and encoder_, which package and encode use below.
    const std::lock_guard<std::mutex> lock(write_mutex_);
    // What an interrupted save of this file left behind goes before the next one writes.
    remove_stale_save_leftovers(path);
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString temp = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    try {
        if (!QDir().mkpath(folder)) {
            return {false, "Cannot create the folder '" +
                               QDir::toNativeSeparators(folder).toStdString() + "'."};
        }
        // May throw, as build_packaged_project_state does for a non-object state; the catch below
        // turns that into a failed write.
        const PackagedProjectText packaged = package();
        std::vector<ContainerAsset> assets;
        assets.reserve(packaged.assets.size());
        // std::map orders the names by their UTF-8 bytes, as the sorted envelope does.
        for (const auto& [name, photo] : packaged.assets) {
            assets.push_back({name, photo->bytes});
        }
        // The current time is handed to the encoder with the assets in name order.
        const ContainerBytes archive =
            encoder_.encode(assets, packaged.project, std::time(nullptr));
        if (!write_new_file_durably(temp, archive.pieces)) {
            // Captured at once, before QFile::remove can change errno.
            const std::string reason = std::strerror(errno);
            QFile::remove(temp);
            return {false, "Cannot write in the folder '" +
                               QDir::toNativeSeparators(folder).toStdString() + "': " + reason +
                               "."};
        }
        // Asked as late as possible, just before the file is replaced: whether what is there is
        // still the version this object read or wrote. Someone else's newer version stays.
        if (const auto known = known_file(comparable_project_path(path))) {
            const std::optional<ProjectFileStamp> now = read_project_file_stamp(path);
            // If no stamp can be read now, such as when the file was deleted, the write goes
            // ahead.
            if (now && !is_same_project_file(*known, *now)) {
                QFile::remove(temp);
                return {false,
                        "'" + QDir::toNativeSeparators(target.absoluteFilePath()).toStdString() +
                            "' was changed by someone else since it was last opened or saved "
                            "here; it was not overwritten.",
                        true};
            }
        }
        if (::rename(QFile::encodeName(temp).constData(),
                     QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
            const std::string reason = std::strerror(errno);
            QFile::remove(temp);
            return {false, "Cannot replace '" +
                               QDir::toNativeSeparators(target.absoluteFilePath()).toStdString() +
                               "': " + reason + "."};
        }
        // This version is the one the next write expects. The hash is the one written, so a
        // version put there by someone else right after the rename still differs from it.
        if (const std::optional<ProjectFileKey> written = get_project_read_cache_key(path)) {
            set_known_file(written->path, ProjectFileStamp{written->size, written->mtime_ns,
                                                           archive.payload_hash});
        } else {
            // Without a readable key, no stamp is kept, so an outdated one cannot block the next
            // save.
            forget_known_file(path);
        }
    } catch (const std::exception& error) {
        // Any exception after the temporary file may exist removes it; the target stays as it was.
        QFile::remove(temp);
        return {false, error.what()};
    }
    // Reached only after the rename succeeded.
    sync_folder(folder);
    return {true, {}};
}

void ProjectFile::note_read(const ProjectFileKey& key, std::string stated_hash) {
    // Kept until set_current_project_path takes it or the next read resets it.
    last_read_.emplace(key.path, ProjectFileStamp{key.size, key.mtime_ns, std::move(stated_hash)});
}

std::optional<ProjectFileStamp> ProjectFile::known_file(const QString& comparable_path) const {
    // Returns a copy taken under the lock, so callers never hold a reference into the map.
    const std::lock_guard<std::mutex> lock(known_files_mutex_);
    const auto found = known_files_.find(comparable_path);
    if (found == known_files_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ProjectFile::set_known_file(const QString& comparable_path,
                                 std::optional<ProjectFileStamp> stamp) {
    const std::lock_guard<std::mutex> lock(known_files_mutex_);
    // An empty stamp erases the entry, so set_known_file also serves for forgetting.
    if (stamp) {
        known_files_[comparable_path] = std::move(*stamp);
    } else {
        known_files_.erase(comparable_path);
    }
}

bool ProjectFile::changed_underneath(const QString& path) const {
    const auto known = known_file(comparable_project_path(path));
    // A file never read or written here is never reported as changed.
    if (!known) {
        return false;
    }
    const std::optional<ProjectFileStamp> now = read_project_file_stamp(path);
    // A stamp that cannot be read now is not counted as a change.
    return now && !is_same_project_file(*known, *now);
}

void ProjectFile::accept_file_on_disk(const QString& path) {
    // If the disk stamp cannot be read, the path is forgotten instead.
    set_known_file(comparable_project_path(path), read_project_file_stamp(path));
}

void ProjectFile::forget_known_file(const QString& path) {
    set_known_file(comparable_project_path(path), std::nullopt);
}

void ProjectFile::invalidate_project_read_cache(const QString& path) {
    // Compared by comparable path, so any spelling of the file clears its entry.
    const QString target = comparable_project_path(path);
    std::erase_if(read_cache_, [&](const auto& entry) { return entry.first.path == target; });
}

void ProjectFile::clear_caches() {
    read_cache_.clear();
    // read_cache_ is cleared without this lock, while the photo cache and encoder are cleared
    // under it.
    const std::lock_guard<std::mutex> lock(write_mutex_);
    photo_cache_.clear();
    encoder_.reset();
}

std::size_t ProjectFile::photo_cache_size() const {
    const std::lock_guard<std::mutex> lock(write_mutex_);
    return photo_cache_.size();
}

std::size_t ProjectFile::photo_prefix_builds() const {
    const std::lock_guard<std::mutex> lock(write_mutex_);
    return encoder_.prefix_builds();
}

std::size_t ProjectFile::kept_photo_bytes() const {
    const std::lock_guard<std::mutex> lock(write_mutex_);
    return encoder_.kept_bytes();
}

void ProjectFile::remove_project_asset_dirs() {
    for (const QString& dir : asset_dirs_) {
        remove_asset_folder(dir);
    }
    if (!asset_dirs_.empty()) {
        // Cached states point into the folders just deleted, so the cache is emptied with them.
        read_cache_.clear();
    }
    asset_dirs_.clear();
}

}  // namespace vantrelle
