#pragma once

#include <array>
#include <string>
#include <string_view>

// Block links: what may be stored on a block and what may be handed to the desktop. A link is
// clicked by people who did not type it (it travels in project files and workspace copies), so
// only web and mail links are ever stored or opened: a file path, a drive path or an
// application scheme would let a project file start programs on the reader's machine.
namespace vantrelle {

inline constexpr int BLOCK_LINK_MAX_LENGTH = 2048;
inline constexpr std::array<std::string_view, 11> BLOCK_LINK_BLOCKED_SCHEMES = {
    "ms-settings", "ms-appinstaller", "cmd",      "data",       "edge",      "file",
    "about",       "shell",           "vbscript", "javascript", "powershell"};
// The only schemes stored and opened.
inline constexpr std::array<std::string_view, 3> BLOCK_LINK_OPENED_SCHEMES = {"http", "https",
                                                                              "mailto"};

// Refusal reason (and message key) of an invalid link.
inline constexpr const char* INVALID_LINK_REASON = "invalid_link_message";

// The link to store or open for text, or empty when it is not a valid link:
// - trimmed; empty, longer than BLOCK_LINK_MAX_LENGTH characters, or holding a control
//   character or white space inside: invalid;
// - without a scheme, "https://" goes in front; "name:digits" (optionally followed by a path,
//   query or fragment) reads as a host and its port, not as a scheme;
// - http and https need an authority without "\", "/" and "@" (no user part that could
//   disguise the host) and are rebuilt with the scheme in lower case;
// - mailto needs an address with "@" after the colon and is kept as typed;
// - every other scheme (blocked or not) is invalid.
std::string normalize_block_link_url(const std::string& text);

// Whether a normalised link may be handed to the desktop: its scheme is http, https or mailto.
bool is_openable_link(const std::string& link);

}  // namespace vantrelle
