/*
 * Serialises the parts of a ProjectState that the workspace owns (teams with colours, key dates
 * and developers) and leaves out every entry marked as externally locked. Locked entries are
 * matched through identity keys built from trimmed, lower-cased text, so entries that differ only
 * in letter case or surrounding spaces count as the same entry.
 */
#include "core/workspace/owned_workspace.h"

#include "core/model/constants.h"
#include "core/model/json_read.h"

namespace vantrelle {

KeyDateIdentity key_date_identity(const KeyDate& key_date) {
    return {lower(trimmed(key_date.text)), iso_date(key_date.date)};
}

DevIdentity dev_identity(const std::string& team, const Dev& dev) {
    return {team, lower(trimmed(dev.last_name)), lower(trimmed(dev.first_name))};
}

Json serialize_owned_workspace(const ProjectState& state) {
    Json team_tags = Json::array();
    Json team_colors = Json::object();
    // i is the team's position in the full team list, locked teams included, so a team's fallback
    // palette colour (i modulo palette size) is the same whether or not other teams are locked.
    for (std::size_t i = 0; i < state.team_tags.size(); ++i) {
        const auto& team = state.team_tags[i];
        if (state.external_locked_team_tags.count(team) != 0) {
            continue;
        }
        team_tags.push_back(team);
        const auto color = state.team_colors.find(team);
        // A missing colour or one that is not hex is replaced by the palette colour.
        team_colors[team] = color != state.team_colors.end() && is_hex_color(color->second)
                                ? color->second
                                : std::string(BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]);
    }
    Json key_dates = Json::array();
    for (const auto& key_date : state.key_dates) {
        if (state.external_locked_key_dates.count(key_date_identity(key_date)) != 0) {
            continue;
        }
        key_dates.push_back({{"text", key_date.text},
                             {"date", iso_date(key_date.date)},
                             {"color", key_date.color}});
    }
    Json devs_list = Json::object();
    // Developers are written in team_tags order, so a devs_list entry whose team is not in
    // team_tags is never written.
    for (const auto& team : state.team_tags) {
        const auto devs = state.devs_list.find(team);
        if (devs == state.devs_list.end() || state.external_locked_team_tags.count(team) != 0) {
            continue;
        }
        Json list = Json::array();
        for (const auto& dev : devs->second) {
            if (state.external_locked_devs.count(dev_identity(team, dev)) != 0) {
                continue;
            }
            list.push_back({{"last_name", dev.last_name},
                            {"first_name", dev.first_name},
                            {"image_path", dev.image_path}});
        }
        // A team whose developers are all locked, or which has none, gets no devs_list entry at
        // all.
        if (!list.empty()) {
            devs_list[team] = std::move(list);
        }
    }
    return {{"team_tags", std::move(team_tags)},
            {"team_colors", std::move(team_colors)},
            {"key_dates", std::move(key_dates)},
            {"devs_list", std::move(devs_list)}};
}

}  // namespace vantrelle
