#pragma once

#include <algorithm>
#include <optional>
#include <set>

// The line selection of the People and Time Summary boards, by display line: a plain click selects
// only the clicked line and makes it the anchor; Shift with an anchor selects every line from the
// anchor to it; Control (or Shift without an anchor) toggles the line and makes it the anchor.
namespace vantrelle {

inline void click_line_selection(std::set<int>& selected, std::optional<int>& anchor, int line,
                                 bool shift, bool control) {
    if (shift && anchor) {
        selected.clear();
        for (int l = std::min(*anchor, line); l <= std::max(*anchor, line); ++l) {
            selected.insert(l);
        }
    } else if (control || shift) {
        if (selected.erase(line) == 0) {
            selected.insert(line);
        }
        anchor = line;
    } else {
        selected = {line};
        anchor = line;
    }
}

}  // namespace vantrelle
