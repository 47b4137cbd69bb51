#pragma once

#include "core/model/project_state.h"

#include <string>
#include <vector>

namespace vantrelle {

// WCAG relative luminance of a #rrggbb color (an invalid color counts as the default block color).
double get_color_relative_luminance(const std::string& color);

// The block's color, or the default block color when it is not a valid color.
std::string get_block_fill(const Block& block);

// Text on a block: light on very dark fills, dark otherwise.
std::string get_block_text_fill(const Block& block);

// Text on a topic or summary fill.
std::string get_topic_text_fill(const std::string& fill);

// The filter text cut at every "+", trimmed and lower-cased, empty pieces dropped.
std::vector<std::string> get_filter_terms(const std::string& filter_text);

}  // namespace vantrelle
