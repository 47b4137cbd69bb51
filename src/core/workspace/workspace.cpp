/*
 * Converts between a project's state, its workspace (teams, colors, key dates, devs) and workspace
 * file text. workspace_of takes the workspace from a ProjectState, sanitize_workspace rebuilds one
 * from arbitrary JSON with a WorkspaceContext for fallbacks, and workspace_to_json_data writes the
 * photo-less form. Reading runs read_workspace_file into read_workspace_bytes, which checks size,
 * parsing, object shape, a workspace member and photo sizes before handing back the parsed object.
 * Writing runs export_workspace_file into serialize_workspace_file, which dumps the JSON with
 * markers and then splices each photo's Base64 in place of its marker; text over the file bound is
 * refused before the atomic write.
 */
#include "core/workspace/workspace.h"

#include "core/container/file_io.h"
#include "core/container/json_text.h"
#include "core/container/project_codec.h"
#include "core/container/project_file.h"
#include "core/container/project_read_error.h"
#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "core/model/sanitizers.h"
#include "core/workspace/workspace_photos.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace vantrelle {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Position i takes palette entry i modulo the palette size, so team positions past the end wrap
// around instead of indexing out of range; the palette must not be empty.
std::string palette_color(std::size_t position) {
    return std::string(BLOCK_COLOR_PALETTE[position % BLOCK_COLOR_PALETTE.size()]);
}

// Bytes a Base64 text decodes to, without decoding it.
std::size_t decoded_base64_size(const std::string& text) {
    // At most two trailing '=' count as padding, as Base64 allows no more.
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) {
        ++padding;
    }
    // Each full group of four characters stands for three bytes; a trailing partial group is
    // ignored. An 8-character text ending in "==" gives 6 - 2 = 4 bytes.
    const std::size_t full = text.size() / 4 * 3;
    // The guard keeps a text of only padding, or shorter than four characters, at 0 instead of
    // wrapping the unsigned subtraction.
    return full > padding ? full - padding : 0;
}

// Walks devs_list, each team's array, each dev object and its image_data.data string, skipping
// members of any other shape. Sizes come from the Base64 length, so up to 64 MiB of text is judged
// without being decoded. True at the first photo over the bound.
bool has_oversized_photo(const Json& root) {
    const auto devs_list = root.find("devs_list");
    if (devs_list == root.end() || !devs_list->is_object()) {
        return false;
    }
    for (const auto& [team, devs] : devs_list->items()) {
        if (!devs.is_array()) {
            continue;
        }
        for (const auto& dev : devs) {
            if (!dev.is_object()) {
                continue;
            }
            const auto payload = dev.find("image_data");
            if (payload == dev.end() || !payload->is_object()) {
                continue;
            }
            const auto data = payload->find("data");
            if (data != payload->end() && data->is_string() &&
                decoded_base64_size(data->get_ref<const std::string&>()) >
                    static_cast<std::size_t>(WORKSPACE_MAX_PHOTO_SIZE)) {
                return true;
            }
        }
    }
    return false;
}

// The suffix as a path splitter sees it: after the last dot of the file name, where leading dots
// of the name do not start one. Lower-cased.
std::string photo_file_extension(const std::string& image_path) {
    // fileName drops the directories, so a dot in a folder name is never taken for a suffix.
    const QString name = QFileInfo(QString::fromStdString(image_path)).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Leading dots are skipped: ".png" has its last dot at 0 and first_non_dot at 1, so it has no
    // suffix; "a.PNG" has its dot at 1 > 0 and gives ".png".
    qsizetype first_non_dot = 0;
    while (first_non_dot < name.size() && name[first_non_dot] == QLatin1Char('.')) {
        ++first_non_dot;
    }
    const std::string extension = dot > first_non_dot ? name.mid(dot).toLower().toStdString() : "";
    // A suffix not in the list, the empty one included, is written as the unknown-photo suffix.
    if (std::find(WORKSPACE_PHOTO_EXTENSIONS.begin(), WORKSPACE_PHOTO_EXTENSIONS.end(),
                  extension) == WORKSPACE_PHOTO_EXTENSIONS.end()) {
        return std::string(WORKSPACE_UNKNOWN_PHOTO_EXTENSION);
    }
    return extension;
}

}  // namespace

// The begin date and teams are the fallbacks sanitize_workspace uses when the workspace lacks
// usable values.
WorkspaceContext workspace_context_of(const ProjectState& state) {
    return {state.begin_date, state.team_tags};
}

// Teams are copied as they stand; each gets its project color when that is a valid hex color, else
// the palette color of its position.
Workspace workspace_of(const ProjectState& state) {
    Workspace workspace;
    workspace.team_tags = state.team_tags;
    for (std::size_t i = 0; i < state.team_tags.size(); ++i) {
        const auto& team = state.team_tags[i];
        const auto color = state.team_colors.find(team);
        workspace.team_colors[team] =
            color != state.team_colors.end() && is_hex_color(color->second) ? color->second
                                                                            : palette_color(i);
    }
    workspace.key_dates = state.key_dates;
    // Only teams in team_tags with a non-empty list get devs, so devs filed under a team that is
    // not listed are left out, and the Workspace never holds an empty list.
    for (const auto& team : state.team_tags) {
        const auto devs = state.devs_list.find(team);
        if (devs != state.devs_list.end() && !devs->second.empty()) {
            workspace.devs_list[team] = devs->second;
        }
    }
    return workspace;
}

std::optional<Workspace> sanitize_workspace(const Json& value, const WorkspaceContext& context,
                                            const WorkspaceSanitizeOptions& options) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    Workspace workspace;

    // Teams: a file that names no usable team keeps the project's own teams.
    const auto tags = value.find("team_tags");
    // Names are read as text and trimmed; empty ones and repeats after trimming are dropped,
    // keeping first-seen order.
    if (tags != value.end() && tags->is_array()) {
        std::unordered_set<std::string> seen;
        for (const auto& entry : *tags) {
            std::string name = trimmed(read_text(entry));
            if (!name.empty() && seen.insert(name).second) {
                workspace.team_tags.push_back(std::move(name));
            }
        }
    }
    // Also taken when team_tags is missing or not an array.
    if (workspace.team_tags.empty()) {
        workspace.team_tags = context.team_tags;
    }

    const auto colors = value.find("team_colors");
    // Colors are looked up by the trimmed name, so a color key written with extra spaces does not
    // match. A missing, non-object or invalid color falls back to the palette color of the team's
    // position.
    for (std::size_t i = 0; i < workspace.team_tags.size(); ++i) {
        const auto& team = workspace.team_tags[i];
        std::string color;
        if (colors != value.end() && colors->is_object()) {
            const auto found = colors->find(team);
            if (found != colors->end()) {
                color = read_text(*found);
            }
        }
        workspace.team_colors[team] = is_hex_color(color) ? color : palette_color(i);
    }

    // A missing key_dates member is passed on as null; the begin date is what unreadable dates
    // fall back to.
    workspace.key_dates = sanitize_key_dates(value.value("key_dates", Json()), context.begin_date);

    const auto devs_list = value.find("devs_list");
    // Only lists under sanitized team names are read; devs of any other team are dropped.
    if (devs_list != value.end() && devs_list->is_object()) {
        for (const auto& team : workspace.team_tags) {
            const auto entries = devs_list->find(team);
            if (entries == devs_list->end() || !entries->is_array()) {
                continue;
            }
            std::vector<Dev> devs;
            for (const auto& entry : *entries) {
                if (!entry.is_object()) {
                    continue;
                }
                Dev dev;
                dev.last_name = read_text(entry.value("last_name", Json()));
                dev.first_name = read_text(entry.value("first_name", Json()));
                // Without this option image_path stays empty unless a photo is unpacked below.
                if (options.keep_image_paths) {
                    dev.image_path = read_text(entry.value("image_path", Json()));
                }
                const auto payload = entry.find("image_data");
                // An unpacked photo's local path overrides a kept image_path; an empty result from
                // materialize leaves the path as it was.
                if (options.photos != nullptr && payload != entry.end()) {
                    std::string local = options.photos->materialize(*payload);
                    if (!local.empty()) {
                        dev.image_path = std::move(local);
                    }
                }
                // Every imported dev starts with one line; a line count in the file is not read.
                dev.line_count = 1;
                devs.push_back(std::move(dev));
            }
            // A team whose entries were all non-objects gets no entry, keeping the rule that only
            // teams with devs appear.
            if (!devs.empty()) {
                workspace.devs_list[team] = std::move(devs);
            }
        }
    }
    return workspace;
}

// A team without a color in the map is written with the default color. Every devs_list entry is
// written with its image_path, and no image_data.
Json workspace_to_json_data(const Workspace& workspace) {
    Json team_colors = Json::object();
    for (const auto& team : workspace.team_tags) {
        const auto color = workspace.team_colors.find(team);
        team_colors[team] = color != workspace.team_colors.end()
                                ? color->second
                                : std::string(WORKSPACE_DEFAULT_TEAM_COLOR);
    }
    Json key_dates = Json::array();
    for (const auto& key_date : workspace.key_dates) {
        key_dates.push_back({{"text", key_date.text},
                             {"date", iso_date(key_date.date)},
                             {"color", key_date.color}});
    }
    Json devs_list = Json::object();
    for (const auto& [team, devs] : workspace.devs_list) {
        Json list = Json::array();
        for (const auto& dev : devs) {
            list.push_back({{"last_name", dev.last_name},
                            {"first_name", dev.first_name},
                            {"image_path", dev.image_path}});
        }
        devs_list[team] = std::move(list);
    }
    return {{"team_tags", workspace.team_tags},
            {"team_colors", std::move(team_colors)},
            {"key_dates", std::move(key_dates)},
            {"devs_list", std::move(devs_list)}};
}

// ---- files ----

WorkspaceReadResult read_workspace_bytes(std::string_view bytes) {
    // Checks run cheapest first: the size bound before parsing, and the photo scan only once the
    // text is a JSON object.
    WorkspaceReadResult result;
    if (bytes.size() > static_cast<std::size_t>(WORKSPACE_MAX_FILE_SIZE)) {
        result.error = "Workspace file is too large.";
        return result;
    }
    JsonParseResult parsed = parse_json_text(bytes);
    if (!parsed.value) {
        result.error = parsed.error;
        return result;
    }
    if (!parsed.value->is_object()) {
        result.error = "Invalid workspace data.";
        return result;
    }
    // At least one of the four workspace members must be present.
    const bool has_member = std::any_of(
        WORKSPACE_MEMBERS.begin(), WORKSPACE_MEMBERS.end(),
        [&](std::string_view member) { return parsed.value->contains(std::string(member)); });
    if (!has_member) {
        // Applied in replace mode, such an object would wipe every dev and key date.
        result.error = "Not a workspace file: it holds no teams, team colors, devs or key dates.";
        return result;
    }
    // Photo sizes are estimated from their Base64 length, so an oversized photo is refused without
    // decoding it.
    if (has_oversized_photo(*parsed.value)) {
        result.error = "A photo in the workspace file is larger than 16 MiB.";
        return result;
    }
    result.value = std::move(parsed.value);
    return result;
}

// A path that is not a regular file skips the size check here and goes on to read_file_bytes.
WorkspaceReadResult read_workspace_file(const QString& path) {
    WorkspaceReadResult result;
    const QFileInfo info(path);
    // The reported size rejects an oversized file before any of it is read.
    if (info.isFile() && info.size() > WORKSPACE_MAX_FILE_SIZE) {
        result.error = "Workspace file is too large.";
        return result;
    }
    std::string bytes;
    try {
        // One byte over the bound is enough to tell a file that grew while it was examined.
        bytes = read_file_bytes(path, WORKSPACE_MAX_FILE_SIZE + 1);
    } catch (const ProjectReadError& error) {
        result.error = error.what();
        return result;
    } catch (const std::exception& error) {
        result.error = error.what();
        return result;
    }
    // The bytes are checked again, so a file that grew past the bound after the size check is
    // still refused.
    return read_workspace_bytes(bytes);
}

namespace {

// The photo file's bytes, or nothing when there is no readable file or it is larger than a
// workspace may carry.
std::optional<QByteArray> read_photo_bytes(const std::string& image_path) {
    // An empty path means the dev has no photo.
    if (image_path.empty()) {
        return std::nullopt;
    }
    const QString path = QString::fromStdString(image_path);
    const QFileInfo info(path);
    // The size is checked before opening, so an oversized photo is never read.
    if (!info.isFile() || info.size() > WORKSPACE_MAX_PHOTO_SIZE) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // One byte past the bound is read, so a file that grew after the size check is refused rather
    // than cut short.
    QByteArray bytes = file.read(WORKSPACE_MAX_PHOTO_SIZE + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > WORKSPACE_MAX_PHOTO_SIZE) {
        return std::nullopt;
    }
    return bytes;
}

// A view of the array's bytes without copying them; it is valid only while the array lives.
std::string_view view_of(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

// The same encoding, extension and data members serialize_workspace_file writes for each photo,
// but with the Base64 built as a JSON string.
std::optional<Json> build_workspace_photo_payload(const std::string& image_path) {
    const auto bytes = read_photo_bytes(image_path);
    if (!bytes) {
        return std::nullopt;
    }
    return Json{{"encoding", "base64"},
                {"extension", photo_file_extension(image_path)},
                {"data", encode_base64(view_of(*bytes))}};
}

// Members are written in a fixed order: type, version, key_dates, team_tags, team_colors,
// devs_list.
std::string serialize_workspace_file(const ProjectState& state, bool portable_images) {
    const Workspace workspace = workspace_of(state);
    // The photos' Base64 is written straight into the text in place of a marker: through a JSON
    // value every character of it would be copied and checked for escaping, which costs more than
    // encoding it. The marker holds a fresh random id, so no text of the project can match it.
    const std::string marker =
        "\x01vantrelle-photo-" + QUuid::createUuid().toString(QUuid::Id128).toStdString() + "-";
    // Photo i here belongs to the marker ending in i.
    std::vector<QByteArray> photos;
    OrderedJson file = OrderedJson::object();
    file["type"] = std::string(WORKSPACE_FILE_TYPE);
    file["version"] = WORKSPACE_FILE_VERSION;
    OrderedJson key_dates = OrderedJson::array();
    for (const auto& key_date : workspace.key_dates) {
        OrderedJson entry = OrderedJson::object();
        entry["text"] = key_date.text;
        entry["date"] = iso_date(key_date.date);
        entry["color"] = key_date.color;
        key_dates.push_back(std::move(entry));
    }
    file["key_dates"] = std::move(key_dates);
    file["team_tags"] = workspace.team_tags;
    OrderedJson team_colors = OrderedJson::object();
    for (const auto& team : workspace.team_tags) {
        // workspace_of gives every team a color; a project without one exports the neutral one.
        const auto color = state.team_colors.find(team);
        team_colors[team] = color != state.team_colors.end() && is_hex_color(color->second)
                                ? color->second
                                : std::string(WORKSPACE_DEFAULT_TEAM_COLOR);
    }
    file["team_colors"] = std::move(team_colors);
    OrderedJson devs_list = OrderedJson::object();
    // Teams without devs are left out of devs_list, in team order.
    for (const auto& team : workspace.team_tags) {
        const auto devs = workspace.devs_list.find(team);
        if (devs == workspace.devs_list.end()) {
            continue;
        }
        OrderedJson list = OrderedJson::array();
        for (const auto& dev : devs->second) {
            OrderedJson entry = OrderedJson::object();
            entry["last_name"] = dev.last_name;
            entry["first_name"] = dev.first_name;
            // The path is written even when image_data carries the photo.
            entry["image_path"] = dev.image_path;
            if (portable_images) {
                // A photo that is missing, unreadable or over the bound adds no image_data, and
                // the dev keeps only its path.
                if (auto bytes = read_photo_bytes(dev.image_path)) {
                    OrderedJson image = OrderedJson::object();
                    image["encoding"] = "base64";
                    image["extension"] = photo_file_extension(dev.image_path);
                    // The data member holds only the marker and index until the splice below.
                    image["data"] = marker + std::to_string(photos.size());
                    entry["image_data"] = std::move(image);
                    photos.push_back(std::move(*bytes));
                }
            }
            list.push_back(std::move(entry));
        }
        devs_list[team] = std::move(list);
    }
    file["devs_list"] = std::move(devs_list);
    // A text that is not valid UTF-8 (typed in by hand, never read from a file) is written with
    // replacement characters rather than failing the whole export.
    const std::string text = file.dump(2, ' ', false, Json::error_handler_t::replace);
    // Without photos there is no marker to replace.
    if (photos.empty()) {
        return text;
    }
    // The marker's first character is written escaped ("\u0001"), like any control character.
    const std::string written_marker = "\\u0001" + marker.substr(1);
    // The final length is summed up front so the result is allocated once.
    std::size_t size = text.size();
    for (const auto& photo : photos) {
        size += base64_encoded_size(static_cast<std::size_t>(photo.size()));
    }
    std::string result;
    result.reserve(size);
    std::size_t at = 0;
    // Markers were numbered in write order and each search starts where the last ended, so they
    // are found in order and the text between them is copied unchanged.
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // With its closing quote, so marker 1 never matches the start of marker 10.
        const std::string placeholder = written_marker + std::to_string(i);
        const std::size_t found = text.find(placeholder + '"', at);
        if (found == std::string::npos) {
            // A marker that is not found throws; export_workspace_file turns it into an error
            // message.
            throw std::logic_error("workspace photo marker not found");
        }
        result.append(text, at, found - at);
        const std::size_t start = result.size();
        const std::size_t encoded = base64_encoded_size(static_cast<std::size_t>(photos[i].size()));
        // The space is filled with zeros first and then overwritten in place by the encoder, so
        // the Base64 needs no temporary string.
        result.append(encoded, '\0');
        encode_base64_to(view_of(photos[i]), result.data() + start);
        // The placeholder excludes the closing quote, so the quote is copied with the next piece
        // of text.
        at = found + placeholder.size();
    }
    result.append(text, at, std::string::npos);
    return result;
}

bool export_workspace_file(const ProjectState& state, const QString& path, std::string& error) {
    std::string text;
    try {
        // Exports always embed photos, so the file stays usable on another machine.
        text = serialize_workspace_file(state, true);
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    // A file the reader would refuse is not written: it would replace a readable one.
    if (text.size() > static_cast<std::size_t>(WORKSPACE_MAX_FILE_SIZE)) {
        error = "The workspace is too large to be exported.";
        return false;
    }
    return write_file_atomically(path, text, error);
}

}  // namespace vantrelle
