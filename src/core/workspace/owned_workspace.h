#pragma once

#include "core/model/project_state.h"

namespace vantrelle {

KeyDateIdentity key_date_identity(const KeyDate& key_date);
DevIdentity dev_identity(const std::string& team, const Dev& dev);

// The workspace this project owns itself: its teams, colors, key dates and devs less everything it
// holds only because a linked file provides it. Projects that link this one read it.
Json serialize_owned_workspace(const ProjectState& state);

}  // namespace vantrelle
